#pragma once
#include <functional>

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
