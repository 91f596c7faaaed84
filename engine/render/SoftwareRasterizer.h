#pragma once
#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

// Draws draw lists into a texture on the CPU: quads (flat or sprite; simple, sliced, tiled or
// filled; preserve aspect; greyscale; rotated corners) and text through SDL2_ttf glyphs, blended
// source-over, each cut to its clip rect and the target. Pixel centres decide coverage; sprites
// are sampled nearest. Quads are parallelograms (the top-right corner follows from the other
// three); text is laid out in the axis-aligned box around its corners and is not rotated.
class SoftwareRasterizer {
public:
    static void Draw(const DrawList& list, Texture& target);
    static void FillQuad(const DrawQuad& quad, Texture& target);
    static void FillText(const DrawText& text, Texture& target);
};

}  // namespace engine
