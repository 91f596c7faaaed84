#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/bundles/BundleAsset.h"
#include "engine/bundles/BundleFile.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

class AssetBundleCreateRequest;
class AssetBundleUnloadOperation;

// A loaded content bundle: its sprite atlases and the typed objects its readers made. Loaded
// bundles are listed by name until unloaded; bytes that are not a bundle, fail the digest, hold an
// entry their reader refuses, or carry the name of a bundle already loaded load nothing. Entries
// of a kind without a registered reader are skipped with a warning. Main thread only.
class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    // Null (with an error line) when the bytes cannot be loaded.
    static std::shared_ptr<AssetBundle> LoadFromMemory(std::span<const std::uint8_t> bytes);
    // Reads the file across frames (progress up to 0.9 while reading), then loads it.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::vector<std::shared_ptr<AssetBundle>> GetAllLoadedAssetBundles();
    // The loaded bundle of that name, or null.
    static std::shared_ptr<AssetBundle> Find(const std::string& name);
    // Unloads every bundle at once (tests, teardown); objects already taken stay.
    static void UnloadAllAssetBundles();

    const std::string& name() const { return name_; }
    bool loaded() const { return loaded_; }

    // Every object of type T (SpriteAtlas: the atlases), in entry order.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAllAssets() const;
    std::vector<std::string> GetAllAssetNames() const;

    // Leaves the loaded list at once; objects already taken stay usable.
    void Unload();
    // Leaves the loaded list on the next frame (at once when no engine runs); objects already
    // taken stay usable.
    std::shared_ptr<AssetBundleUnloadOperation> UnloadAsync();

private:
    struct Object {
        BundleEntryType type;
        std::string entryName;
        std::shared_ptr<BundleAsset> asset;
    };
    std::string name_;
    bool loaded_ = false;
    std::vector<std::shared_ptr<SpriteAtlas>> atlases_;
    std::vector<std::string> atlasEntryNames_;
    std::vector<Object> objects_;
};

template <class T>
std::vector<std::shared_ptr<T>> AssetBundle::LoadAllAssets() const {
    if constexpr (std::is_same_v<T, SpriteAtlas>) {
        return atlases_;
    } else {
        static_assert(std::is_base_of_v<BundleAsset, T>, "bundle objects derive from BundleAsset");
        std::vector<std::shared_ptr<T>> out;
        for (const Object& o : objects_)
            if (auto t = std::dynamic_pointer_cast<T>(o.asset)) out.push_back(std::move(t));
        return out;
    }
}

}  // namespace engine
