#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/bundles/BundleAsset.h"
#include "engine/bundles/BundleTypes.h"
#include "framework/utilities/SpriteDatabase.h"

namespace tolvanne {

// Named sprites for the sprite database, shipped in content bundles. A sprite-batch entry holds
// {"entries": [{"name": ..., "sprite": "atlas/sprite"}]}, the sprites taken from the bundle's
// atlases.
class SpriteBatch : public engine::BundleAsset {
public:
    std::vector<SpriteDatabase::Entry> entries;

    // Null with the reason in error when the text is not a batch or names a missing sprite.
    static std::shared_ptr<SpriteBatch> FromJson(const std::string& text,
                                                 const engine::BundleTypes::SpriteLookup& sprites,
                                                 std::string& error);
    // Lets bundles make SpriteBatch objects of their sprite-batch entries.
    static void RegisterBundleReader();
};

}  // namespace tolvanne
