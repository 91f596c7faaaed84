#pragma once
#include <functional>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Texture.h"

namespace engine {

// Collects what every draw source (world view, UI canvases) emits for a frame, in source order
// (lower first: drawn behind), and rasterises it in software.
class RenderPipeline {
public:
    using Source = std::function<void(DrawList&)>;
    static int AddSource(int order, Source source);
    static void RemoveSource(int token);

    // The frame as draw commands.
    static DrawList BuildFrame();
    // The frame as pixels at the screen's size (headless renders on demand).
    static std::shared_ptr<Texture> Render(int width, int height);
    // What RenderChanges drew: the frame, whether it differs from the last one drawn, and where
    // (screen pixels, origin bottom-left; empty when changed: the whole frame).
    struct Changes {
        std::shared_ptr<Texture> frame;
        bool changed = false;
        std::vector<PixelRect> regions;
    };
    // As Render, but only what differs from the last frame drawn at this size is drawn again: the
    // commands that changed (or whose texture's pixels did) mark their old and new places, and
    // only those are rasterised into the last frame's pixels (when nobody else holds them). An
    // unchanged frame is returned undrawn: an idle screen costs no rasterising and no hand-off.
    static Changes RenderChanges(int width, int height);
    // Frames rasterised since the start of the run.
    static long long framesDrawn();
    // Colour under a screen point of this frame (origin bottom-left); draws it if not drawn yet.
    static Color32 ReadPixel(int x, int y);
    // Copies the screen rectangle (x, y, width, height; origin bottom-left) of this frame into dest
    // with its bottom-left corner at (destX, destY), drawing the frame if not drawn yet. Pixels
    // outside the screen or the texture are left out; RGB24 textures keep their alpha opaque.
    static void ReadPixels(int x, int y, int width, int height, Texture& dest, int destX = 0, int destY = 0);
    // Copies made by ReadPixels since the start of the run (benchmarks and tests count them).
    static long long readPixelsCount();
};

}  // namespace engine
