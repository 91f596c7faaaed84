#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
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
    long long drawn = 0;
    // What `last` shows: its commands and the versions of the textures they draw, in order.
    DrawList lastList;
    std::vector<std::uint64_t> lastVersions;
};

// Per command, the version of the texture it shows (0 for flat quads and texts).
void VersionsOf(const DrawList& list, std::vector<std::uint64_t>& out) {
    out.clear();
    out.reserve(list.items.size());
    for (const auto& item : list.items) {
        const auto* quad = std::get_if<DrawQuad>(&item);
        out.push_back(quad && quad->sprite && quad->sprite->texture ? quad->sprite->texture->version() : 0);
    }
}

struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    long long area() const { return static_cast<long long>(x1 - x0) * (y1 - y0); }
};

Box Intersect(Box a, const Box& b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Box Outside(const std::array<Vector2, 4>& corners) {
    // The rasteriser takes the top-right corner from the other three: count both.
    const Vector2 derived = corners[1] + corners[3] - corners[0];
    float minX = derived.x, maxX = derived.x, minY = derived.y, maxY = derived.y;
    for (const auto& p : corners) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // A pixel of margin: coverage is decided at pixel centres.
    const auto lo = [](float v) { return static_cast<int>(std::max(-1e6f, std::floor(v))) - 1; };
    const auto hi = [](float v) { return static_cast<int>(std::min(1e6f, std::ceil(v))) + 1; };
    return {lo(minX), lo(minY), hi(maxX), hi(maxY)};
}

Box ClipBox(const RectF& clip) {
    const auto lo = [](float v) { return static_cast<int>(std::max(-1e6f, std::floor(v))) - 1; };
    const auto hi = [](float v) { return static_cast<int>(std::min(1e6f, std::ceil(v))) + 1; };
    return {lo(clip.x), lo(clip.y), hi(clip.xMax()), hi(clip.yMax())};
}

// The pixels a command may touch, within the screen.
Box Touched(const std::variant<DrawQuad, DrawText>& item, const Box& screen) {
    if (const auto* q = std::get_if<DrawQuad>(&item)) {
        if (!std::isfinite(q->corners[0].x + q->corners[1].y + q->corners[2].x + q->corners[3].y))
            return screen;
        const Box b = Intersect(Outside(q->corners), screen);
        return q->clipped ? Intersect(b, ClipBox(q->clip)) : b;
    }
    const auto& t = std::get<DrawText>(item);
    Box b = screen;  // a text that overflows its rect may reach anywhere
    if (!t.overflowHorizontal && !t.overflowVertical &&
        std::isfinite(t.corners[0].x + t.corners[1].y + t.corners[2].x + t.corners[3].y))
        b = Intersect(Outside(t.corners), screen);
    return t.clipped ? Intersect(b, ClipBox(t.clip)) : b;
}

// Where the new list differs from the old: the old and new places of every command that differs.
// Few boxes, merged where they overlap; nullopt when the change is best drawn whole.
std::optional<std::vector<Box>> ChangedBoxes(const DrawList& before,
                                             const std::vector<std::uint64_t>& beforeV, const DrawList& after,
                                             const std::vector<std::uint64_t>& afterV, const Box& screen) {
    constexpr std::size_t kMostBoxes = 12;
    std::vector<Box> boxes;
    const auto add = [&](const std::variant<DrawQuad, DrawText>& item) {
        const Box b = Touched(item, screen);
        if (!b.empty()) boxes.push_back(b);
    };
    const auto same = [&](std::size_t i, std::size_t j) {
        return beforeV[i] == afterV[j] && before.items[i] == after.items[j];
    };
    const std::size_t n = before.items.size(), m = after.items.size();
    if (n == m) {
        for (std::size_t i = 0; i < n; ++i)
            if (!same(i, i)) {
                add(before.items[i]);
                add(after.items[i]);
                if (boxes.size() > 4 * kMostBoxes) return std::nullopt;
            }
    } else {
        std::size_t prefix = 0;
        while (prefix < n && prefix < m && same(prefix, prefix)) ++prefix;
        std::size_t suffix = 0;
        while (suffix < n - prefix && suffix < m - prefix && same(n - 1 - suffix, m - 1 - suffix)) ++suffix;
        for (std::size_t i = prefix; i < n - suffix; ++i) add(before.items[i]);
        for (std::size_t j = prefix; j < m - suffix; ++j) add(after.items[j]);
        if (boxes.size() > 4 * kMostBoxes) return std::nullopt;
    }
    // Merge overlapping boxes until none overlap; too many left become one.
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j)
                if (!Intersect(boxes[i], boxes[j]).empty()) {
                    boxes[i] = {std::min(boxes[i].x0, boxes[j].x0), std::min(boxes[i].y0, boxes[j].y0),
                                std::max(boxes[i].x1, boxes[j].x1), std::max(boxes[i].y1, boxes[j].y1)};
                    boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
                    merged = true;
                    break;
                }
    }
    if (boxes.size() > kMostBoxes) return std::nullopt;
    long long area = 0;
    for (const auto& b : boxes) area += b.area();
    if (area * 2 > screen.area()) return std::nullopt;
    return boxes;
}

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

namespace {
std::shared_ptr<Texture> Draw(DrawList list, std::vector<std::uint64_t> versions, int width, int height) {
    auto& s = S();
    std::shared_ptr<Texture> frame;
    // Reuse the last frame's pixels when nobody else holds them.
    if (s.last && s.last.use_count() == 1 && s.last->width() == width && s.last->height() == height)
        frame = s.last;
    else
        frame = std::make_shared<Texture>("frame", width, height);
    SoftwareRasterizer::DrawFrame(list, *frame, Color32{0, 0, 0, 255});
    s.last = frame;
    s.lastFrame = CurrentFrame();
    s.lastList = std::move(list);
    s.lastVersions = std::move(versions);
    ++s.drawn;
    return frame;
}
}  // namespace

std::shared_ptr<Texture> RenderPipeline::Render(int width, int height) {
    DrawList list = BuildFrame();
    std::vector<std::uint64_t> versions;
    VersionsOf(list, versions);
    return Draw(std::move(list), std::move(versions), width, height);
}

RenderPipeline::Changes RenderPipeline::RenderChanges(int width, int height) {
    auto& s = S();
    DrawList list = BuildFrame();
    std::vector<std::uint64_t> versions;
    VersionsOf(list, versions);
    Changes out;
    // The last frame's pixels can be drawn over only when they are the last list's and nobody else
    // holds them.
    const bool reusable = s.last && s.last.use_count() == 1 && s.last->width() == width &&
                          s.last->height() == height && s.lastVersions.size() == s.lastList.items.size();
    if (!reusable) {
        out.frame = Draw(std::move(list), std::move(versions), width, height);
        out.changed = true;
        return out;
    }
    const Box screen{0, 0, width, height};
    const auto boxes = ChangedBoxes(s.lastList, s.lastVersions, list, versions, screen);
    if (!boxes) {
        out.frame = Draw(std::move(list), std::move(versions), width, height);
        out.changed = true;
        return out;
    }
    s.lastFrame = CurrentFrame();
    out.frame = s.last;
    if (boxes->empty()) {
        // Nothing on the screen changed (what did lies off it): the list is this frame's all the same.
        s.lastList = std::move(list);
        s.lastVersions = std::move(versions);
        return out;
    }
    out.changed = true;
    for (const auto& b : *boxes) out.regions.push_back({b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0});
    SoftwareRasterizer::DrawFrameRegions(list, *s.last, Color32{0, 0, 0, 255}, out.regions);
    s.lastList = std::move(list);
    s.lastVersions = std::move(versions);
    ++s.drawn;
    return out;
}

long long RenderPipeline::framesDrawn() {
    return S().drawn;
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
