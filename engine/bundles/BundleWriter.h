#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/bundles/BundleFile.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

// Packs a bundle from its entries: the build-time packer and the tests use it. Map definitions
// and sprite batches are JSON texts whose sprite references read "atlas/sprite".
class BundleWriter {
public:
    explicit BundleWriter(std::string bundleName) { contents_.name = std::move(bundleName); }

    BundleWriter& AddMapDefinition(std::string name, const std::string& json);
    BundleWriter& AddSpriteAtlas(const SpriteAtlas& atlas);
    BundleWriter& AddSpriteBatch(std::string name, const std::string& json);
    BundleWriter& AddEntry(BundleEntry entry);

    std::vector<std::uint8_t> Build() const { return BundleFile::Write(contents_); }
    // Writes beside the destination and renames into place; false with the reason in error.
    bool WriteFile(const std::string& path, std::string& error) const;

private:
    BundleFile::Contents contents_;
};

}  // namespace engine
