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
};

}  // namespace engine
