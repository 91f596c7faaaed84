#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <cstddef>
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
    long long readPixels = 0;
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

namespace {
// A frame not drawn yet (headless, or the end-of-frame pass before the host presents) is drawn on
// demand, so what is read is what this frame shows.
const Texture& ThisFrame() {
    auto& s = S();
    if (!s.last || s.lastFrame != CurrentFrame()) RenderPipeline::Render(Screen::width(), Screen::height());
    return *s.last;
}
}  // namespace

Color32 RenderPipeline::ReadPixel(int x, int y) {
    return ThisFrame().GetPixel(x, y);
}

void RenderPipeline::ReadPixels(int x, int y, int width, int height, Texture& dest, int destX, int destY) {
    const Texture& frame = ThisFrame();
    ++S().readPixels;
    // The part of the rectangle that lies on the frame and lands on the texture.
    const int x0 = std::max({x, 0, x - destX}), y0 = std::max({y, 0, y - destY});
    const int x1 = std::min({x + width, frame.width(), x + dest.width() - destX});
    const int y1 = std::min({y + height, frame.height(), y + dest.height() - destY});
    if (x0 >= x1 || y0 >= y1) return;
    const bool opaque = dest.format() == TextureFormat::RGB24;
    const auto& from = frame.pixels();
    auto& to = dest.pixels();
    const auto row = [](const Texture& t, int screenY) {
        return static_cast<size_t>(t.height() - 1 - screenY) * static_cast<size_t>(t.width());
    };
    for (int sy = y0; sy < y1; ++sy) {
        const size_t src = row(frame, sy) + static_cast<size_t>(x0);
        const size_t dst = row(dest, sy - y + destY) + static_cast<size_t>(x0 - x + destX);
        const auto n = static_cast<std::ptrdiff_t>(x1 - x0);
        std::copy(from.begin() + static_cast<std::ptrdiff_t>(src),
                  from.begin() + static_cast<std::ptrdiff_t>(src) + n,
                  to.begin() + static_cast<std::ptrdiff_t>(dst));
        if (opaque)
            for (std::ptrdiff_t i = 0; i < n; ++i) to[dst + static_cast<size_t>(i)].a = 255;
    }
}

long long RenderPipeline::readPixelsCount() {
    return S().readPixels;
}

}  // namespace engine
