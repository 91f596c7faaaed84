#include "engine/world/WorldRenderer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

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
// In no particular order (the draw order comes from the sort, enable order last), so a renderer
// leaves in constant time: scenes enable and disable hundreds of them at once.
std::vector<Registered>& All() {
    static std::vector<Registered> all;
    return all;
}
std::unordered_map<const WorldDrawable*, std::size_t>& Slots() {
    static std::unordered_map<const WorldDrawable*, std::size_t> slots;
    return slots;
}
std::uint64_t g_seq = 0;

void RemoveAt(std::size_t at) {
    auto& all = All();
    auto& slots = Slots();
    slots.erase(all[at].drawable);
    if (at + 1 != all.size()) {
        all[at] = std::move(all.back());
        slots[all[at].drawable] = at;
    }
    all.pop_back();
}

// Entries whose owner is gone without a disable; a later renderer may reuse their address.
void DropDeadOwners() {
    auto& all = All();
    for (std::size_t i = all.size(); i-- > 0;)
        if (!all[i].owner) RemoveAt(i);
}
}  // namespace

void WorldRenderer::Register(Component* owner, const WorldDrawable* drawable) {
    // Enabled again: it draws as the newest.
    if (const auto it = Slots().find(drawable); it != Slots().end()) {
        All()[it->second] = {owner, drawable, ++g_seq};
    } else {
        Slots().emplace(drawable, All().size());
        All().push_back({owner, drawable, ++g_seq});
    }
    EnsureSource();
}

void WorldRenderer::Unregister(const WorldDrawable* drawable) {
    if (const auto it = Slots().find(drawable); it != Slots().end()) RemoveAt(it->second);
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
    DropDeadOwners();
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
