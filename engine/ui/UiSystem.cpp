/*
 * Turns the canvases of the running engine into sorted batches of draw items, and serves both
 * drawing and raycasts from them. Each layout phase sizes the canvases, rebuilds queued layouts
 * and then prepares the batches by walking every active root canvas. A global version, raised by
 * Touch, tells whether the prepared batches are still current. The render pipeline gets one source
 * per distinct sorting order, and each source emits the batches of that order.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <span>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/CornerBounds.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiClipper.h"

namespace engine {
namespace {
std::uint64_t g_version = 1;
// The cached system counts only together with the engine it was found in, so a change of engine
// leads to a new search.
Ref<UiSystem> g_cache;
Engine* g_cacheEngine = nullptr;

constexpr int kPipelineBase = 1000;

// A null transform has depth 0 and a root has depth 1.
int Depth(const Transform* t) {
    int d = 0;
    for (; t; t = t->parent()) ++d;
    return d;
}

// Into the caller's vector, which keeps its capacity from frame to frame.
void HierarchyKey(const GameObject* go, std::vector<int>& key) {
    // Collected from the object up to its root and then reversed, so keys compare by scene first
    // and by sibling index from the root down. A second child (index 1) of the first root (index
    // 0) in scene 3 gets {3, 0, 1}, and a parent sorts before its children.
    key.clear();
    for (const GameObject* g = go; g; g = g->parent()) key.push_back(g->transform()->GetSiblingIndex());
    key.push_back(go->scene().handle());
    std::reverse(key.begin(), key.end());
}

RectF Bounds(const std::array<Vector2, 4>& c) {
    return CornerBounds::Of(c).rect();
}

RectF Intersect(const RectF& a, const RectF& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give a size of 0 instead of a negative one: spans 0 to 10 and 20
    // to 30 give x 20 and width 0.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

std::array<Vector2, 4> Corners(const Affine2D& m, const RectF& r) {
    return {m.Apply({r.x, r.y}), m.Apply({r.x, r.yMax()}), m.Apply({r.xMax(), r.yMax()}),
            m.Apply({r.xMax(), r.y})};
}

bool BoundsContain(const RectF& r, Vector2 p) {
    return p.x >= r.x && p.x <= r.xMax() && p.y >= r.y && p.y <= r.yMax();
}

// What a parent hands down during the walk. It is passed by value, so changes made for one branch
// do not reach its siblings.
struct WalkState {
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    RectF clip;
};
}  // namespace

UiSystem* UiSystem::Find() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (g_cacheEngine == e && g_cache) return g_cache.get();
    for (UiSystem* ui : e->FindAssetsOfType<UiSystem>()) {
        g_cache = ui;
        g_cacheEngine = e;
        return ui;
    }
    return nullptr;
}

// Creates the system on first use, while Find only looks for it. Both return null when no engine
// is current.
UiSystem* UiSystem::Get() {
    if (UiSystem* ui = Find()) return ui;
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    UiSystem* ui = e->CreateAsset<UiSystem>("UiSystem");
    g_cache = ui;
    g_cacheEngine = e;
    return ui;
}

void UiSystem::Touch() {
    ++g_version;
}
std::uint64_t UiSystem::version() {
    return g_version;
}

void UiSystem::OnCreated() {
    setHideFlags(HideFlags::HideAndDontSave);
    engine_ = Engine::Current();
    layoutHook_ = engine_->AddFrameHook(FramePhase::Layout, [this] { RunLayoutPhase(); });
}

void UiSystem::OnDestroyed() {
    if (engine_ && layoutHook_) engine_->RemoveFrameHook(layoutHook_);
    layoutHook_ = 0;
    // The source callbacks hold a pointer to this system, so they must be removed before it goes
    // away.
    for (auto& [order, token] : sources_) RenderPipeline::RemoveSource(token);
    sources_.clear();
    canvases_.clear();
    scalers_.clear();
    canvasSnapshot_.clear();
    scalerSnapshot_.clear();
    batches_.clear();
}

void UiSystem::Register(Canvas* c) {
    // Registering twice keeps a single entry.
    if (std::find(canvases_.begin(), canvases_.end(), c) == canvases_.end()) canvases_.push_back(c);
    canvasesChanged_ = true;
    Touch();
}

void UiSystem::Unregister(Canvas* c) {
    std::erase(canvases_, c);
    canvasesChanged_ = true;
    // The prepared frame may point into its subtree: drop it now.
    for (auto& b : batches_) b.items.clear();
    batches_.clear();
    Touch();
}

void UiSystem::Register(CanvasScaler* s) {
    if (std::find(scalers_.begin(), scalers_.end(), s) == scalers_.end()) scalers_.push_back(s);
    scalersChanged_ = true;
}

void UiSystem::Unregister(CanvasScaler* s) {
    std::erase(scalers_, s);
    scalersChanged_ = true;
}

void UiSystem::QueueLayoutRebuild(RectTransform* root) {
    if (!root) return;
    // During a pass, a root that was already taken up is refused, so layouts that keep marking
    // each other cannot make the pass run on. QueueLayoutRebuildNextFrame is the way to ask for
    // another rebuild.
    if (rebuilding_)
        for (auto& r : processing_)
            if (r.get() == root) return;
    for (auto& r : queue_)
        if (r.get() == root) return;
    queue_.emplace_back(root);
}

// Outside a pass this marks the root at once. During one the root waits in a separate list until
// the pass has ended.
void UiSystem::QueueLayoutRebuildNextFrame(RectTransform* root) {
    if (!root) return;
    if (!rebuilding_) {
        LayoutRebuilder::MarkLayoutForRebuild(root);
        return;
    }
    for (auto& r : nextQueue_)
        if (r.get() == root) return;
    nextQueue_.emplace_back(root);
}

void UiSystem::RefreshCanvases() {
    // Snapshots, as handlers may register or unregister; taken again only after a change.
    if (scalersChanged_) {
        scalerSnapshot_ = scalers_;
        scalersChanged_ = false;
    }
    for (CanvasScaler* s : scalerSnapshot_) s->Handle();
    if (canvasesChanged_) {
        canvasSnapshot_ = canvases_;
        canvasesChanged_ = false;
    }
    for (Canvas* c : canvasSnapshot_) c->ApplyRootRect();
}

// Runs at most eight rounds. Roots still queued after the last one stay in the queue for the next
// call. A nested call returns at once.
void UiSystem::RebuildLayouts() {
    if (rebuilding_) return;
    rebuilding_ = true;
    // Marks raised by the rebuilds join the pass; a few rounds settle any chain of them.
    for (int round = 0; round < 8 && !queue_.empty(); ++round) {
        std::vector<Ref<RectTransform>> batch;
        // Leaves the queue empty, so marks raised while this batch rebuilds gather there for the
        // next round.
        batch.swap(queue_);
        // Parents come before their descendants, so a child is laid out in the rectangle its
        // parent has just given it. Roots of equal depth keep the order in which they were queued.
        std::stable_sort(batch.begin(), batch.end(),
                         [](const Ref<RectTransform>& a, const Ref<RectTransform>& b) {
                             return Depth(a.get()) < Depth(b.get());
                         });
        // Recorded before any rebuild starts, so a root of this batch cannot queue itself again.
        processing_.insert(processing_.end(), batch.begin(), batch.end());
        for (auto& r : batch) {
            RectTransform* rt = r.get();
            // A root can be destroyed or deactivated after it was queued, also by an earlier
            // rebuild in this batch.
            if (!rt || !rt->gameObject() || !rt->gameObject()->activeInHierarchy()) continue;
            LayoutRebuilder::Rebuild(rt);
        }
    }
    // Both resets come before the deferred roots are marked. Otherwise QueueLayoutRebuild would
    // refuse those already handled in this pass.
    processing_.clear();
    rebuilding_ = false;
    auto later = std::move(nextQueue_);
    nextQueue_.clear();
    for (auto& r : later)
        if (RectTransform* rt = r.get()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

// The order matters: layouts need the canvas rectangles, and the batches need the finished
// layouts.
void UiSystem::RunLayoutPhase() {
    RefreshCanvases();
    RebuildLayouts();
    EnsurePrepared();
    // Catches up on a sync that was put off because the batches were prepared during drawing.
    if (sourcesDirty_) SyncPipelineSources();
}

void UiSystem::EnsurePrepared() {
    for (Canvas* c : canvases_) {
        if (!c->isRootCanvas()) continue;
        if (auto* rt = c->rectTransform(); rt && rt->RevalidatePlainParent()) Touch();
        // Cameras do not tell when they move: world-space canvases are prepared every time.
        if (c->isActiveAndEnabled() && c->mappingCamera()) Touch();
    }
    // Same version and same screen size mean that the batches still hold.
    if (preparedVersion_ == g_version && preparedWidth_ == Screen::width() &&
        preparedHeight_ == Screen::height())
        return;
    Prepare();
}

const std::vector<UiBatch>& UiSystem::batches() {
    EnsurePrepared();
    return batches_;
}

void UiSystem::Prepare() {
    // Taken before the walk, so a Touch raised during it leaves the versions different and causes
    // another preparation.
    preparedVersion_ = g_version;
    preparedWidth_ = Screen::width();
    preparedHeight_ = Screen::height();
    // Item vectors keep their capacity from frame to frame.
    size_t used = 0;
    // Hands out an index and not a reference, because adding a batch can move the vector's
    // elements.
    auto newBatch = [&](Canvas* c) {
        if (used == batches_.size()) batches_.emplace_back();
        UiBatch& b = batches_[used];
        b.canvas = c;
        b.sortingOrder = c->sortingOrder();
        b.items.clear();
        return used++;
    };

    // A frame that changed only positions prepares without allocating: the roots' keys, the
    // batches and the pipeline's sources are reused.
    size_t rootCount = 0;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled() || !c->isRootCanvas()) continue;
        if (rootCount == roots_.size()) roots_.emplace_back();
        HierarchyKey(c->gameObject(), roots_[rootCount].first);
        roots_[rootCount++].second = c;
    }
    // The vector may hold more entries than this frame has roots. The spare ones keep their key
    // storage and are left out of the sort.
    const auto roots = std::span(roots_).first(rootCount);
    std::sort(roots.begin(), roots.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

    const Canvas* mapper = nullptr;
    auto toScreen = [&](std::array<Vector2, 4> c) {
        if (mapper)
            for (auto& p : c) p = mapper->WorldToScreen(p);
        return c;
    };
    // Visits an object before its children and the children in order, so later items lie over
    // earlier ones. Inactive or destroyed children are skipped with their whole subtree.
    auto walk = [&](auto& self, GameObject* go, WalkState st, size_t bi) -> void {
        if (auto* rt = RectTransform::From(go->transform())) {
            Canvas* cv = rt->canvas();
            // A nested canvas that overrides sorting gets its own batch, and others draw into the
            // one they are in. The index is a by-value parameter, so siblings after such a canvas
            // go on in the parent's batch.
            if (cv && cv != batches_[bi].canvas && cv->overrideSorting()) bi = newBatch(cv);
            if (CanvasGroup* g = rt->canvasGroup()) {
                // A group that ignores its parents starts afresh. Otherwise alphas multiply, 0.5
                // under 0.5 giving 0.25, and one blocking flag that is off turns raycasts off for
                // everything below.
                if (g->ignoreParentGroups()) {
                    st.alpha = g->alpha();
                    st.blocks = g->blocksRaycasts();
                } else {
                    st.alpha *= g->alpha();
                    st.blocks = st.blocks && g->blocksRaycasts();
                }
            }
            Graphic* gr = rt->graphic();
            UiClipper* cl = rt->clipper();
            if (gr || cl) {
                const Affine2D& m = rt->worldMatrix();
                if (gr) {
                    UiDrawItem item;
                    item.graphic = gr;
                    item.rect = rt;
                    item.corners = toScreen(Corners(m, rt->rect()));
                    item.bounds = Bounds(item.corners);
                    item.groupAlpha = st.alpha;
                    item.clipped = st.clipped;
                    item.clip = st.clip;
                    // A clipper can hide its own graphic, but the item is still added so that
                    // raycasts can reach it.
                    item.draw = gr->hasGeometry() && (!cl || cl->drawsOwnGraphic());
                    item.raycast = gr->raycastTarget() && st.blocks;
                    batches_[bi].items.push_back(item);
                }
                if (cl) {
                    // The clip is the upright box around the clipper's screen corners, also when
                    // the clipper is rotated. The object's own item is already stored with the
                    // clip from above, so this one limits just its descendants, and nested clips
                    // intersect.
                    const RectF r = Bounds(toScreen(Corners(m, cl->LocalClipRect())));
                    st.clip = st.clipped ? Intersect(st.clip, r) : r;
                    st.clipped = true;
                }
            }
        }
        for (auto& ch : go->children())
            if (!ch->destroyed() && ch->activeSelf()) self(self, ch.get(), st, bi);
    };
    for (auto& [key, c] : roots) {
        mapper = c->mappingCamera() ? c : nullptr;
        walk(walk, c->gameObject(), WalkState{}, newBatch(c));
    }

    for (size_t i = used; i < batches_.size(); ++i) batches_[i].items.clear();
    batches_.resize(used);
    // Stable, in place: equal orders stay in hierarchy order (there are few batches).
    for (size_t i = 1; i < batches_.size(); ++i)
        for (size_t j = i; j > 0 && batches_[j].sortingOrder < batches_[j - 1].sortingOrder; --j)
            std::swap(batches_[j], batches_[j - 1]);
    sourcesDirty_ = true;
    // While a source is emitting, the set of sources must stay as it is, so the flag leaves the
    // sync to the next layout phase.
    if (!emitting_) SyncPipelineSources();
}

void UiSystem::SyncPipelineSources() {
    sourcesDirty_ = false;
    // The batches are sorted: the same orders as the sources' keep every source as it is.
    auto kept = sources_.begin();
    bool same = true;
    for (size_t i = 0; i < batches_.size() && same; ++i) {
        const int order = kPipelineBase + batches_[i].sortingOrder;
        // Batches with equal orders share one source: sorting orders 0, 0 and 5 need sources at
        // 1000 and 1005.
        if (i > 0 && batches_[i - 1].sortingOrder == batches_[i].sortingOrder) continue;
        same = kept != sources_.end() && kept->first == order;
        if (same) ++kept;
    }
    // Sources left over after the comparison mean that an order has disappeared, so a rebuild is
    // needed even when all others matched.
    if (same && kept == sources_.end()) return;
    std::map<int, int> next;
    for (const UiBatch& b : batches_) {
        const int order = kPipelineBase + b.sortingOrder;
        if (next.count(order)) continue;
        auto it = sources_.find(order);
        if (it != sources_.end()) {
            next[order] = it->second;
            // Reused sources move to the new map, so what remains in the old one belongs to orders
            // no longer in use and is removed below.
            sources_.erase(it);
        } else {
            next[order] =
                RenderPipeline::AddSource(order, [this, order](DrawList& out) { EmitOrder(order, out); });
        }
    }
    for (auto& [order, token] : sources_) RenderPipeline::RemoveSource(token);
    sources_ = std::move(next);
}

void UiSystem::EmitOrder(int order, DrawList& out) {
    // This runs inside a source's callback. The flag keeps a preparation from removing that very
    // source.
    emitting_ = true;
    EnsurePrepared();
    emitting_ = false;
    for (const UiBatch& b : batches_) {
        if (kPipelineBase + b.sortingOrder != order) continue;
        for (const UiDrawItem& item : b.items)
            if (item.draw && item.groupAlpha > 0) item.graphic->Emit(item, out);
    }
}

// Emits all batches in sorted order into one list, without going through the pipeline's sources.
void UiSystem::BuildDrawList(DrawList& out) {
    emitting_ = true;
    EnsurePrepared();
    emitting_ = false;
    for (const UiBatch& b : batches_)
        for (const UiDrawItem& item : b.items)
            if (item.draw && item.groupAlpha > 0) item.graphic->Emit(item, out);
}

std::vector<RaycastResult> UiSystem::RaycastAll(Vector2 screen) {
    EnsurePrepared();
    std::vector<RaycastResult> hits;
    // Batches and their items are walked backwards, so the hits come out topmost first.
    for (auto b = batches_.rbegin(); b != batches_.rend(); ++b) {
        const Vector2 world = b->canvas->rootCanvas()->ScreenToWorld(screen);
        for (size_t i = b->items.size(); i-- > 0;) {
            const UiDrawItem& item = b->items[i];
            // The cheap screen tests come first. They can let through points beside a rotated
            // element, which the local test below rejects.
            if (!item.raycast || !BoundsContain(item.bounds, screen)) continue;
            if (item.clipped && !BoundsContain(item.clip, screen)) continue;
            const Vector2 local = item.rect->WorldToLocal(world);
            const RectF r = item.rect->rect();
            // The right and top edges are excluded, so a point on the shared edge of two
            // neighbours hits one of them: a span of 0 to 100 takes 0 but not 100.
            if (local.x < r.x || local.x >= r.xMax() || local.y < r.y || local.y >= r.yMax()) continue;
            if (!item.graphic->IsRaycastLocationValid(screen)) continue;
            RaycastResult h;
            h.gameObject = item.graphic->gameObject();
            h.graphic = item.graphic;
            h.canvas = b->canvas;
            // Position in the result, 0 being the topmost hit, while depth is the item's place
            // within its batch.
            h.index = static_cast<int>(hits.size());
            h.depth = static_cast<int>(i);
            h.sortingOrder = b->sortingOrder;
            h.screenPosition = screen;
            h.worldPosition = Vector3{world.x, world.y, 0};
            hits.push_back(h);
        }
    }
    return hits;
}

}  // namespace engine
