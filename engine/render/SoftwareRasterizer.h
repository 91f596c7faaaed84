#pragma once
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

// Draws draw lists into a texture on the CPU: quads (flat or sprite; simple, sliced, tiled or
// filled; preserve aspect; greyscale; rotated corners) and text through SDL2_ttf glyphs, blended
// source-over, each cut to its clip rect and the target. Pixel centres decide coverage.
class SoftwareRasterizer {
public:
    static void Draw(const DrawList& list, Texture& target);
    static void FillQuad(const DrawQuad& quad, Texture& target);
    static void FillText(const DrawText& text, Texture& target);
};

}  // namespace engine
