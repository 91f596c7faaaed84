/*
 * Turns bundle bytes into atlases and objects and keeps the list of loaded bundles. LoadFromMemory
 * has BundleFile check the bytes, decodes the atlases, then lets the readers of BundleTypes build
 * the other entries with a sprite lookup over those atlases. A bundle joins the list only after
 * its entries were built or skipped, so a refused load leaves the list as it was. Unloading takes
 * a bundle off the list and clears loaded_; UnloadAsync does this through a frame hook.
 */
#include "engine/bundles/AssetBundle.h"

#include <algorithm>

#include "engine/bundles/AssetBundleCreateRequest.h"
#include "engine/bundles/AssetBundleUnloadOperation.h"
#include "engine/bundles/BundleAtlasCodec.h"
#include "engine/bundles/BundleTypes.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

namespace engine {

namespace {

// The loaded bundles, in load order; they own their bundles until unloaded.
std::vector<std::shared_ptr<AssetBundle>>& loadedList() {
    static std::vector<std::shared_ptr<AssetBundle>> list;
    return list;
}

void Refuse(const std::string& why) {
    Debug::LogError("[AssetBundle] Cannot load bundle: " + why);
}

}  // namespace

std::shared_ptr<AssetBundle> AssetBundle::LoadFromMemory(std::span<const std::uint8_t> bytes) {
    BundleFile::ReadResult read = BundleFile::Read(bytes);
    if (!read.ok) {
        Refuse(read.error);
        return nullptr;
    }
    if (Find(read.contents.name)) {
        Refuse("a bundle named '" + read.contents.name + "' is already loaded");
        return nullptr;
    }
    auto bundle = std::shared_ptr<AssetBundle>(new AssetBundle());
    bundle->name_ = read.contents.name;
    // Atlases first: the other entries refer to their sprites as "atlas/sprite".
    for (const BundleEntry& e : read.contents.entries) {
        if (e.type != BundleEntryType::SpriteAtlas) continue;
        std::string error;
        auto atlas = BundleAtlasCodec::Decode(e.name, e.data, error);
        if (!atlas) {
            Refuse(bundle->name_ + ": atlas '" + e.name + "': " + error);
            return nullptr;
        }
        bundle->atlases_.push_back(std::move(atlas));
    }
    const auto& atlases = bundle->atlases_;
    // Splits at the first slash: "ui/icons/star" asks the atlas "ui" for the sprite "icons/star".
    // A reference without a slash or with an unknown atlas gives null. The lookup holds the
    // atlases by reference, so it is valid only while the bundle lives.
    const BundleTypes::SpriteLookup sprites = [&atlases](std::string_view reference) -> SpritePtr {
        const auto slash = reference.find('/');
        if (slash == std::string_view::npos) return nullptr;
        for (const auto& atlas : atlases)
            if (atlas->name() == reference.substr(0, slash))
                return atlas->GetSprite(std::string(reference.substr(slash + 1)));
        return nullptr;
    };
    for (const BundleEntry& e : read.contents.entries) {
        if (e.type == BundleEntryType::SpriteAtlas) continue;
        if (!BundleTypes::HasReader(e.type)) {
            Debug::LogWarning("[AssetBundle] " + bundle->name_ + ": entry '" + e.name +
                              "' skipped, no reader for its type " +
                              std::to_string(static_cast<int>(e.type)));
            continue;
        }
        std::string error;
        auto object = BundleTypes::Read(e, sprites, error);
        if (!object) {
            Refuse(bundle->name_ + ": entry '" + e.name + "': " + error);
            return nullptr;
        }
        bundle->objects_.push_back({e.type, e.name, std::move(object)});
    }
    bundle->loaded_ = true;
    loadedList().push_back(bundle);
    return bundle;
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto request = std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest(path));
    request->Start();
    return request;
}

std::vector<std::shared_ptr<AssetBundle>> AssetBundle::GetAllLoadedAssetBundles() {
    return loadedList();
}

std::shared_ptr<AssetBundle> AssetBundle::Find(const std::string& name) {
    for (const auto& b : loadedList())
        if (b->name_ == name) return b;
    return nullptr;
}

void AssetBundle::UnloadAllAssetBundles() {
    // The list is emptied before the bundles are released, so whatever runs as they are destroyed
    // finds none of them loaded. Clearing loaded_ makes a later Unload on a kept bundle return
    // early.
    auto all = std::move(loadedList());
    loadedList().clear();
    for (const auto& b : all) b->loaded_ = false;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    // Atlases come before objects whatever their order in the file, and skipped entries are
    // absent.
    std::vector<std::string> names;
    for (const auto& a : atlases_) names.push_back(a->name());
    for (const Object& o : objects_) names.push_back(o.entryName);
    return names;
}

void AssetBundle::Unload() {
    if (!loaded_) return;
    loaded_ = false;
    auto self = shared_from_this();  // the list may hold the last reference
    std::erase(loadedList(), self);
}

std::shared_ptr<AssetBundleUnloadOperation> AssetBundle::UnloadAsync() {
    auto op = std::make_shared<AssetBundleUnloadOperation>();
    Engine* engine = Engine::Current();
    // The closure owns both the operation and the bundle, so neither needs another holder while
    // the hook waits. done_ is set before completed is invoked, so a listener sees isDone() as
    // true.
    auto finish = [op, self = shared_from_this()] {
        self->Unload();
        op->done_ = true;
        op->completed.Invoke(op.get());
    };
    // Here completed is invoked before the caller has received the operation, so the caller should
    // check isDone().
    if (!engine) {
        finish();
        return op;
    }
    // The id of the hook is known only once AddFrameHook has returned, so the closure reads it
    // through a shared int.
    auto token = std::make_shared<int>(0);
    *token = engine->AddFrameHook(FramePhase::SceneLoad, [engine, token, finish] {
        engine->RemoveFrameHook(*token);
        finish();
    });
    return op;
}

}  // namespace engine
