#pragma once
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

// Draws draw lists into a texture on the CPU: quads (flat or sprite; simple, sliced, tiled or
// filled; preserve aspect; greyscale; rotated corners) and text through TrueType glyphs, blended
// source-over, each cut to its clip rect and the target. Pixel centres decide coverage; sprites
// are sampled nearest. Quads are parallelograms (the top-right corner follows from the other
// three); text is laid out in the axis-aligned box around its corners and is not rotated.
class SoftwareRasterizer {
public:
    static void Draw(const DrawList& list, Texture& target);
    // A whole frame: the target cleared to background, then the list drawn over it. Large
    // targets are drawn in bands on a persistent pool of threads.
    static void DrawFrame(const DrawList& list, Texture& target, Color32 background);
    // The same frame redrawn only inside the regions (pixels, origin bottom-left): a target that
    // holds the last frame drawn gets the pixels DrawFrame would give wherever the two lists differ
    // only inside the regions.
    static void DrawFrameRegions(const DrawList& list, Texture& target, Color32 background,
                                 const std::vector<PixelRect>& regions);
    static void FillQuad(const DrawQuad& quad, Texture& target);
    static void FillText(const DrawText& text, Texture& target);

    // Row fills for opaque quads, skipping what an opaque full-screen quad hides, and text
    // layouts kept between frames. On by default; off draws every pixel the plain way, so tests
    // can compare the two pixel for pixel.
    static void SetFastPaths(bool on);
    static bool fastPaths();
};

}  // namespace engine
