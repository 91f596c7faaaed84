#include "engine/world/WorldRenderer.h"

#include <algorithm>
#include <cstdint>

#include "engine/core/Ref.h"
#include "engine/render/RenderPipeline.h"
#include "engine/world/Camera.h"

namespace engine {
namespace {
struct Registered {
    Ref<Component> owner;
    const WorldDrawable* drawable;
    std::uint64_t seq;
};
std::vector<Registered>& All() {
    static std::vector<Registered> all;
    return all;
}
std::uint64_t g_seq = 0;
}  // namespace

void WorldRenderer::Register(Component* owner, const WorldDrawable* drawable) {
    Unregister(drawable);
    All().push_back({owner, drawable, ++g_seq});
    EnsureSource();
}

void WorldRenderer::Unregister(const WorldDrawable* drawable) {
    std::erase_if(All(), [&](const Registered& r) { return r.drawable == drawable || !r.owner; });
}

void WorldRenderer::EnsureSource() {
    static const int token = RenderPipeline::AddSource(kSourceOrder, [](DrawList& list) { Emit(list); });
    (void)token;
}

void WorldRenderer::Emit(DrawList& list) {
    Camera* cam = Camera::main();
    if (!cam) return;
    const RectF px = cam->pixelRect();
    if (cam->clearBackground) {
        DrawQuad bg;
        bg.corners = {Vector2{px.x, px.y}, Vector2{px.x, px.yMax()}, Vector2{px.xMax(), px.yMax()},
                      Vector2{px.xMax(), px.y}};
        bg.color = cam->backgroundColor.withAlpha(1);
        list.items.emplace_back(std::move(bg));
    }
    struct Keyed {
        WorldDrawItem item;
        std::uint64_t seq;
    };
    std::vector<Keyed> items;
    std::vector<WorldDrawItem> scratch;
    for (const auto& r : All()) {
        if (!r.owner || !r.owner->isActiveAndEnabled()) continue;
        scratch.clear();
        r.drawable->EmitWorld(*cam, scratch);
        for (auto& it : scratch) items.push_back({std::move(it), r.seq});
    }
    std::stable_sort(items.begin(), items.end(), [](const Keyed& a, const Keyed& b) {
        if (a.item.sortingLayer != b.item.sortingLayer) return a.item.sortingLayer < b.item.sortingLayer;
        if (a.item.sortingOrder != b.item.sortingOrder) return a.item.sortingOrder < b.item.sortingOrder;
        if (a.item.depth != b.item.depth) return a.item.depth > b.item.depth;
        return a.seq < b.seq;
    });
    for (auto& k : items) {
        DrawQuad q = std::move(k.item.quad);
        // The world is drawn only inside the camera's viewport.
        q.clipped = true;
        q.clip = px;
        list.items.emplace_back(std::move(q));
    }
}

}  // namespace engine
