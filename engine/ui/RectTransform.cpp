/*
 * Keeps the rectangle, local position and world matrix in step with the anchors, pivot, anchored
 * position and size delta. Setters store a field and go on to Recalculate or ApplyLocalPosition; a
 * changed rectangle then spreads to the rect children and is reported to the object's UI
 * behaviours. The other way round, a local position written from outside is turned back into an
 * anchored position, and syncing_ tells the two directions apart. World matrices are lazy: changes
 * mark the subtree dirty and worldMatrix() computes on demand. Public access to the fields goes
 * through EnsureInit first.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/UIBehaviour.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
RectTransform* AsRect(Transform* t) {
    return RectTransform::From(t);
}

template <class Fn>
void ForEachUiBehaviour(const GameObject* go, Fn fn) {
    if (RectTransform* rt = AsRect(go->transform())) {
        // Copied, because a callback may change the components and make roles() rebuild the very
        // list being walked.
        const auto list = rt->roles().behaviours;
        for (UIBehaviour* b : list)
            if (!b->destroyed() && b->isActiveAndEnabled()) fn(b);
        return;
    }
    // The copied shared pointers also keep the components alive until the loop ends, whatever a
    // callback removes.
    for (auto& c : std::vector<std::shared_ptr<Component>>(go->components()))
        if (!c->destroyed() && c->isActiveAndEnabled())
            if (auto* b = dynamic_cast<UIBehaviour*>(c.get())) fn(b);
}

// Rect descendants, looking through plain transforms in between.
template <class Fn>
void ForEachRectChild(const GameObject* go, Fn fn) {
    for (auto& ch : go->children()) {
        if (ch->destroyed()) continue;
        if (auto* r = AsRect(ch->transform()))
            fn(r);
        else
            ForEachRectChild(ch.get(), fn);
    }
}

// Runs from the top down and passes through plain objects too, so UI behaviours below them are
// told as well.
void NotifyCanvasHierarchy(const GameObject* go) {
    ForEachUiBehaviour(go, [](UIBehaviour* b) { b->OnCanvasHierarchyChanged(); });
    for (auto& ch : std::vector<std::shared_ptr<GameObject>>(go->children()))
        if (!ch->destroyed()) NotifyCanvasHierarchy(ch.get());
}
}  // namespace

void RectTransform::EnsureInit() const {
    if (init_) return;
    // Set before the work, so a call that comes back in here during it returns at once.
    init_ = true;
    // The transform this one replaced kept only a local position: take the anchored position from it.
    auto* self = const_cast<RectTransform*>(this);
    const RectF pr = ParentRect();
    const Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    rect_ = {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    const Vector3 lp = self->localPosition();
    anchoredPosition_ = Vector2{lp.x, lp.y} - AnchorReference();
}

// Without a rect parent this is an empty rectangle: the anchors then add nothing to the size,
// which is the size delta alone, and the anchor reference is the origin.
RectF RectTransform::ParentRect() const {
    if (RectTransform* p = AsRect(parent())) return p->rect();
    return {};
}

// Picks the point between the anchors at the pivot's fraction. For a parent from x -50 with width
// 100, anchors 0 and 1 and pivot 0.25, the result is -50 + 100 * 0.25 = -25.
Vector2 RectTransform::AnchorReference() const {
    const RectF pr = ParentRect();
    const Vector2 a{anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x,
                    anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y};
    return {pr.x + pr.width * a.x, pr.y + pr.height * a.y};
}

Vector2 RectTransform::anchorMin() const {
    EnsureInit();
    return anchorMin_;
}
Vector2 RectTransform::anchorMax() const {
    EnsureInit();
    return anchorMax_;
}
Vector2 RectTransform::pivot() const {
    EnsureInit();
    return pivot_;
}
Vector2 RectTransform::anchoredPosition() const {
    EnsureInit();
    return anchoredPosition_;
}
Vector2 RectTransform::sizeDelta() const {
    EnsureInit();
    return sizeDelta_;
}
RectF RectTransform::rect() const {
    EnsureInit();
    return rect_;
}
Vector2 RectTransform::size() const {
    EnsureInit();
    return {rect_.width, rect_.height};
}

Vector3 RectTransform::anchoredPosition3D() const {
    EnsureInit();
    return {anchoredPosition_.x, anchoredPosition_.y, localPosition().z};
}

void RectTransform::setAnchorMin(Vector2 v) {
    EnsureInit();
    if (!AssignIfChanged(anchorMin_, v)) return;
    Recalculate();
}

void RectTransform::setAnchorMax(Vector2 v) {
    EnsureInit();
    if (!AssignIfChanged(anchorMax_, v)) return;
    Recalculate();
}

void RectTransform::setPivot(Vector2 v) {
    EnsureInit();
    if (!AssignIfChanged(pivot_, v)) return;
    Recalculate();
}

void RectTransform::setSizeDelta(Vector2 v) {
    EnsureInit();
    if (!AssignIfChanged(sizeDelta_, v)) return;
    Recalculate();
}

// A move leaves the size alone, so no rectangle is recomputed and no child is resized.
void RectTransform::setAnchoredPosition(Vector2 v) {
    EnsureInit();
    if (!AssignIfChanged(anchoredPosition_, v)) return;
    ApplyLocalPosition();
}

void RectTransform::setAnchoredPosition3D(Vector3 v) {
    EnsureInit();
    anchoredPosition_ = {v.x, v.y};
    // While this is set, OnTransformChanged leaves the anchored position as stored instead of
    // deriving it again from the local position.
    syncing_ = true;
    const Vector2 ref = AnchorReference();
    setLocalPosition({ref.x + v.x, ref.y + v.y, v.z});
    syncing_ = false;
}

// With an anchored position of 10, a size delta of 100 and a pivot of 0.5, this gives -40 and
// offsetMax gives 60.
Vector2 RectTransform::offsetMin() const {
    EnsureInit();
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    EnsureInit();
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

// Moves the lower left corner and holds the upper right one. Going from -40 to -20 in the example
// of offsetMin, the size delta drops to 80 and the anchored position rises to 20, so offsetMax is
// still 60. Both results are worked out from the old fields before either setter runs.
void RectTransform::setOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    const Vector2 sd = sizeDelta_ - offset;
    const Vector2 ap = anchoredPosition_ + Vector2::Scale(offset, Vector2::one() - pivot_);
    setSizeDelta(sd);
    setAnchoredPosition(ap);
}

// The mirror case: the lower left corner holds, so the pivot moves by its own share of the offset.
void RectTransform::setOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    const Vector2 sd = sizeDelta_ + offset;
    const Vector2 ap = anchoredPosition_ + Vector2::Scale(offset, pivot_);
    setSizeDelta(sd);
    setAnchoredPosition(ap);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    EnsureInit();
    const int i = axis == Axis::Horizontal ? 0 : 1;
    const RectF pr = ParentRect();
    const float parentSize = i == 0 ? pr.width : pr.height;
    Vector2 sd = sizeDelta_;
    // The anchors already supply part of the size: with a parent of 200, anchors 0 and 0.5 and a
    // wanted size of 150, the size delta is 150 - 100 = 50.
    const float span = i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
    (i == 0 ? sd.x : sd.y) = size - parentSize * span;
    setSizeDelta(sd);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    EnsureInit();
    const int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool end = edge == Edge::Top || edge == Edge::Right;
    // Both anchors on this axis go to the chosen edge, so later changes of the parent's size no
    // longer stretch the rectangle along it.
    const float anchorValue = end ? 1.f : 0.f;
    Vector2 amin = anchorMin_, amax = anchorMax_, sd = sizeDelta_, ap = anchoredPosition_;
    (axis == 0 ? amin.x : amin.y) = anchorValue;
    (axis == 0 ? amax.x : amax.y) = anchorValue;
    (axis == 0 ? sd.x : sd.y) = size;
    // The anchored position places the pivot, not the edge. For inset 10, size 100 and pivot 0.5
    // it is 60 from the left edge, and -60 from the right edge, where inwards is negative.
    const float p = axis == 0 ? pivot_.x : pivot_.y;
    (axis == 0 ? ap.x : ap.y) = end ? -inset - size * (1 - p) : inset + size * p;
    // The fields are written directly, with one Recalculate after them, so children and behaviours
    // never see a half-changed state.
    anchorMin_ = amin;
    anchorMax_ = amax;
    sizeDelta_ = sd;
    anchoredPosition_ = ap;
    Recalculate();
}

void RectTransform::Recalculate() {
    const RectF pr = ParentRect();
    const Vector2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
                       pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    const RectF r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
    // Children depend on this rectangle, not on where it sits, so a pure move is not passed down.
    // A child whose anchors coincide keeps its size, and the recursion ends there.
    const bool changed = !(r == rect_);
    rect_ = r;
    // Needed even when the rectangle is the same, since new anchors move the reference point. It
    // comes before the notice so that handlers find the position settled.
    ApplyLocalPosition();
    if (changed) NotifyDimensionsChanged();
}

void RectTransform::ApplyLocalPosition() {
    const Vector2 ref = AnchorReference();
    // Only x and y follow from the anchors; z is carried over.
    const Vector3 lp = localPosition();
    syncing_ = true;
    setLocalPosition({ref.x + anchoredPosition_.x, ref.y + anchoredPosition_.y, lp.z});
    syncing_ = false;
}

void RectTransform::NotifyDimensionsChanged() {
    UiSystem::Touch();
    if (!gameObject()) return;
    // Children go first, so this object's behaviours are told once the rectangles below already
    // fit.
    ForEachRectChild(gameObject(), [](RectTransform* r) {
        // A child not yet initialised must take its anchored position from its local position
        // before Recalculate writes over that.
        r->EnsureInit();
        r->Recalculate();
    });
    ForEachUiBehaviour(gameObject(), [](UIBehaviour* b) { b->OnRectTransformDimensionsChange(); });
}

void RectTransform::OnTransformChanged() {
    if (!gameObject()) return;
    EnsureInit();
    // The position came from outside, so the anchored position has to follow it. During our own
    // writes the anchored position is the source.
    if (!syncing_) {
        const Vector3 lp = localPosition();
        anchoredPosition_ = Vector2{lp.x, lp.y} - AnchorReference();
    }
    MarkWorldDirty();
    UiSystem::Touch();
}

void RectTransform::OnParentChanged() {
    EnsureInit();
    // The local position was kept (or set by the reparent): re-read the anchored position
    // against the new parent, then size against its rectangle.
    const Vector3 lp = localPosition();
    anchoredPosition_ = Vector2{lp.x, lp.y} - AnchorReference();
    Recalculate();
    MarkWorldDirty();
    UiSystem::Touch();
    // Handlers run only after the rectangle and position are settled. The canvas notice goes
    // through the whole subtree, since everything below may now belong to another canvas.
    ForEachUiBehaviour(gameObject(), [](UIBehaviour* b) { b->OnTransformParentChanged(); });
    NotifyCanvasHierarchy(gameObject());
    NotifyParentLayout();
}

void RectTransform::OnChildrenChanged() {
    UiSystem::Touch();
    if (!gameObject()) return;
    ForEachUiBehaviour(gameObject(), [](UIBehaviour* b) { b->OnTransformChildrenChanged(); });
}

void RectTransform::OnEnable() {
    UiSystem::Touch();
    NotifyParentLayout();
}

void RectTransform::OnDisable() {
    UiSystem::Touch();
    NotifyParentLayout();
}

void RectTransform::NotifyParentLayout() const {
    // With no rect parent there is no layout above to mark.
    if (AsRect(parent())) LayoutRebuilder::MarkLayoutForRebuild(const_cast<RectTransform*>(this));
}

void RectTransform::MarkWorldDirty() const {
    // A rectangle already dirty ends the walk, so several changes before the next read do not
    // descend again and again.
    if (worldDirty_) return;
    worldDirty_ = true;
    if (!gameObject()) return;
    ForEachRectChild(gameObject(), [](RectTransform* r) { r->MarkWorldDirty(); });
}

const Affine2D& RectTransform::worldMatrix() const {
    if (!worldDirty_) return world_;
    EnsureInit();
    auto* self = const_cast<RectTransform*>(this);
    const Affine2D local =
        Affine2D::FromTRS(self->localPosition(), self->localRotation(), self->localScale());
    Transform* p = parent();
    if (RectTransform* pr = AsRect(p)) {
        // The parent's matrix stands on the left, so a point passes through the local map first.
        // The call brings the parent's cache up to date on the way.
        world_ = pr->worldMatrix() * local;
    } else if (p) {
        // Kept as well as used: RevalidatePlainParent compares against it to notice a move.
        plainParent_ = Affine2D::FromTRS(p->position(), p->rotation(), p->lossyScale());
        world_ = plainParent_ * local;
    } else {
        world_ = local;
    }
    worldDirty_ = false;
    return world_;
}

const RectTransform::Roles& RectTransform::roles() const {
    // Needs a game object, so callers check for one first. The returned reference keeps its
    // contents only until a later call finds the component list changed.
    const auto& comps = gameObject()->components();
    // The components the snapshot still matches, from the first on.
    size_t kept = 0;
    while (kept < comps.size() && kept < roles_.snapshot.size() &&
           comps[kept].get() == roles_.snapshot[kept].first &&
           comps[kept]->GetInstanceID() == roles_.snapshot[kept].second)
        ++kept;
    if (kept == comps.size() && kept == roles_.snapshot.size()) return roles_;
    auto add = [](Roles& r, Component* p) {
        r.snapshot.emplace_back(p, p->GetInstanceID());
        if (auto* b = dynamic_cast<UIBehaviour*>(p)) r.behaviours.push_back(b);
        if (auto* e = dynamic_cast<ILayoutElement*>(p)) r.elements.push_back(e), r.elementOwners.push_back(p);
        if (auto* lc = dynamic_cast<ILayoutController*>(p))
            r.controllers.push_back(lc), r.controllerOwners.push_back(p);
        if (auto* g = dynamic_cast<ILayoutGroup*>(p)) r.groups.push_back(g), r.groupOwners.push_back(p);
        if (auto* ig = dynamic_cast<ILayoutIgnorer*>(p)) r.ignorers.push_back(ig);
    };
    // Components only added since (a scene being built): their roles go after the others', as a
    // full pass in component order would put them.
    if (kept == roles_.snapshot.size()) {
        for (size_t i = kept; i < comps.size(); ++i) add(roles_, comps[i].get());
        return roles_;
    }
    // Something was removed, replaced or reordered, so entries in the middle no longer match and
    // all the lists are built anew.
    Roles r;
    for (auto& c : comps) add(r, c.get());
    roles_ = std::move(r);
    return roles_;
}

bool RectTransform::RevalidatePlainParent() const {
    Transform* p = parent();
    // A matrix already dirty is computed afresh on the next read, so there is nothing to compare.
    if (!p || AsRect(p) || worldDirty_) return false;
    // A plain transform above does not tell us when it moves: compare.
    const Affine2D now = Affine2D::FromTRS(p->position(), p->rotation(), p->lossyScale());
    if (now == plainParent_) return false;
    MarkWorldDirty();
    return true;
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const RectF r = rect();
    return {Vector3{r.x, r.y, 0}, Vector3{r.x, r.yMax(), 0}, Vector3{r.xMax(), r.yMax(), 0},
            Vector3{r.xMax(), r.y, 0}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> out;
    GetWorldCorners(out.data());
    return out;
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    const auto local = GetLocalCorners();
    const Affine2D& m = worldMatrix();
    // The 2D map has no z, so all four corners take that of the transform's own position.
    const float z = const_cast<RectTransform*>(this)->position().z;
    for (int i = 0; i < 4; ++i) {
        const Vector2 w = m.Apply({local[static_cast<size_t>(i)].x, local[static_cast<size_t>(i)].y});
        out[i] = {w.x, w.y, z};
    }
}

}  // namespace engine
