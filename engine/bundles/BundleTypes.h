#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/bundles/BundleAsset.h"
#include "engine/bundles/BundleFile.h"
#include "engine/render/Sprite.h"

namespace engine {

// Readers that turn a bundle's data entries into the game's typed objects. The engine reads sprite
// atlases itself; map definitions and sprite batches are read by whoever registered their kind.
class BundleTypes {
public:
    // Finds a sprite of the bundle being read by its reference "atlas/sprite"; null when absent.
    using SpriteLookup = std::function<SpritePtr(std::string_view reference)>;
    // Null (with the reason in error) when the entry's data is not a valid object of its kind.
    using Reader = std::function<std::shared_ptr<BundleAsset>(
        const BundleEntry& entry, const SpriteLookup& sprites, std::string& error)>;

    // Replaces the reader of the kind; SpriteAtlas is the engine's own and cannot be registered.
    static bool Register(BundleEntryType type, Reader reader);
    static bool HasReader(BundleEntryType type);
    // The object of an entry; null with the reason in error when no reader is registered (error
    // says so) or the reader refuses the data.
    static std::shared_ptr<BundleAsset> Read(const BundleEntry& entry, const SpriteLookup& sprites,
                                             std::string& error);
};

}  // namespace engine
