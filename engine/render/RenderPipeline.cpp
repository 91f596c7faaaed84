#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/SoftwareRasterizer.h"

namespace engine {
namespace {
struct Entry {
    int token;
    int order;
    RenderPipeline::Source source;
};
struct State {
    std::vector<Entry> sources;  // sorted by order, then by registration
    int nextToken = 1;
    std::shared_ptr<Texture> last;
    int lastFrame = -1;  // engine frame count when `last` was drawn
};

int CurrentFrame() {
    const Engine* e = Engine::Current();
    return e ? e->time().frameCount : 0;
}
State& S() {
    static State s;
    return s;
}
}  // namespace

int RenderPipeline::AddSource(int order, Source source) {
    auto& s = S();
    const int token = s.nextToken++;
    auto at = std::upper_bound(s.sources.begin(), s.sources.end(), order,
                               [](int o, const Entry& e) { return o < e.order; });
    s.sources.insert(at, Entry{token, order, std::move(source)});
    return token;
}

void RenderPipeline::RemoveSource(int token) {
    std::erase_if(S().sources, [&](const Entry& e) { return e.token == token; });
}

DrawList RenderPipeline::BuildFrame() {
    DrawList list;
    // A copy: sources may add or remove sources while emitting.
    const std::vector<Entry> sources = S().sources;
    for (const auto& e : sources)
        if (e.source) e.source(list);
    return list;
}

std::shared_ptr<Texture> RenderPipeline::Render(int width, int height) {
    auto& s = S();
    const DrawList list = BuildFrame();
    std::shared_ptr<Texture> frame;
    // Reuse the last frame's pixels when nobody else holds them.
    if (s.last && s.last.use_count() == 1 && s.last->width() == width && s.last->height() == height)
        frame = s.last;
    else
        frame = std::make_shared<Texture>("frame", width, height);
    SoftwareRasterizer::DrawFrame(list, *frame, Color32{0, 0, 0, 255});
    s.last = frame;
    s.lastFrame = CurrentFrame();
    return frame;
}

Color32 RenderPipeline::ReadPixel(int x, int y) {
    // A frame not drawn yet (headless, or the end-of-frame pass before the host presents) is
    // drawn on demand, so the colour is the one under the point in this frame.
    auto& s = S();
    if (!s.last || s.lastFrame != CurrentFrame()) Render(Screen::width(), Screen::height());
    return s.last->GetPixel(x, y);
}

}  // namespace engine
