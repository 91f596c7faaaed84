#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/SpriteAtlas.h"

namespace engine {

// The data of a sprite-atlas entry: its image and its sprite rectangles. Little-endian:
//   u32 width, u32 height, u32 description length, description JSON
//   ({"sprites": [{"name", "rect": [x, y, w, h], optional "pivot", "pixelsPerUnit", "border"}]},
//   as an atlas's description file), then width × height RGBA8 pixels, top row first.
class BundleAtlasCodec {
public:
    static constexpr int kMaxSide = 8192;

    static std::vector<std::uint8_t> Encode(const SpriteAtlas& atlas);
    // Null with the reason in error when the data is short, long, oversized or its description
    // is not readable or names a sprite outside the image.
    static std::shared_ptr<SpriteAtlas> Decode(const std::string& name, std::span<const std::uint8_t> data,
                                               std::string& error);
};

}  // namespace engine
