/*
 * Collects the children a group lays out, keeps the group's totals per axis and writes child
 * rectangles. The horizontal calculation must run first, because it refills rectChildren_, which
 * later passes share. Changed settings, enabling and resizing go through SetDirty, which queues a
 * rebuild now or for the next frame.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/core/AssignIfChanged.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine {

void LayoutGroup::setPadding(RectOffset p) {
    if (!AssignIfChanged(padding_, p)) return;
    SetDirty();
}

void LayoutGroup::setChildAlignment(TextAnchor a) {
    if (!AssignIfChanged(childAlignment_, a)) return;
    SetDirty();
}

void LayoutGroup::CalculateLayoutInputHorizontal() {
    // The list holds bare pointers and is rebuilt from scratch here; after children change it is
    // out of date until this runs again.
    rectChildren_.clear();
    if (!gameObject()) return;
    for (auto& ch : gameObject()->children()) {
        if (ch->destroyed() || !ch->activeInHierarchy()) continue;
        auto* rt = RectTransform::From(ch->transform());
        if (!rt) continue;
        // A child takes part unless every layout ignorer on it says to ignore it.
        bool any = false, include = false;
        for (auto* ig : rt->roles().ignorers) {
            any = true;
            if (!ig->ignoreLayout()) include = true;
        }
        if (!any || include) rectChildren_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    const int a = static_cast<int>(childAlignment_);
    // Relies on TextAnchor running row by row, three to a row: value 5 is column 2, giving 1.0
    // across, and row 1, giving 0.5 down.
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding +
                           static_cast<float>(axis == 0 ? padding_.horizontal() : padding_.vertical());
    const auto* rt = rectTransform();
    const float available = rt ? (axis == 0 ? rt->rect().width : rt->rect().height) : 0;
    // Width 200, horizontal padding 20 with left 10, content 100, centred: surplus is 80 and the
    // start 10 + 40 = 50. Content that is too large makes the surplus negative, so centred content
    // spills over both sides.
    const float surplus = available - required;
    return static_cast<float>(axis == 0 ? padding_.left : padding_.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos) const {
    SetChildAlongAxisWithScale(rect, axis, pos, 1.0f);
}

void LayoutGroup::SetChildAlongAxis(RectTransform* rect, int axis, float pos, float size) const {
    SetChildAlongAxisWithScale(rect, axis, pos, size, 1.0f);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos,
                                             float scaleFactor) const {
    if (!rect) return;
    const float size = axis == 0 ? rect->sizeDelta().x : rect->sizeDelta().y;
    SetChildAlongAxisWithScale(rect, axis, pos, size, scaleFactor);
}

void LayoutGroup::SetChildAlongAxisWithScale(RectTransform* rect, int axis, float pos, float size,
                                             float scaleFactor) const {
    if (!rect) return;
    // With both anchors on the top-left corner, sizeDelta is the size itself and anchoredPosition
    // counts from that corner.
    rect->setAnchorMin({0, 1});
    rect->setAnchorMax({0, 1});
    Vector2 sd = rect->sizeDelta();
    (axis == 0 ? sd.x : sd.y) = size;
    rect->setSizeDelta(sd);
    Vector2 ap = rect->anchoredPosition();
    const Vector2 pivot = rect->pivot();
    // Moves from the child's edge to its pivot. For pos 10, size 40, pivot 0.5 and scale 1, x is
    // 30 and y is -30: y points up, so it is negated, and the pivot is measured from the bottom,
    // hence 1 - pivot.y.
    if (axis == 0)
        ap.x = pos + size * pivot.x * scaleFactor;
    else
        ap.y = -pos - size * (1 - pivot.y) * scaleFactor;
    rect->setAnchoredPosition(ap);
}

bool LayoutGroup::isRootLayoutGroup() const {
    auto* p = transform() ? transform()->parent() : nullptr;
    if (!p) return true;
    // Only the direct parent counts, and a disabled group there does not.
    for (auto* g : p->gameObject()->GetComponents<ILayoutGroup>())
        if (auto* c = dynamic_cast<Component*>(g); c && c->isActiveAndEnabled()) return false;
    return true;
}

void LayoutGroup::SetDirty() {
    if (!IsActive()) return;
    auto* rt = rectTransform();
    if (!rt) return;
    UiSystem* ui = UiSystem::Get();
    // A group dirtied by its own rebuild settles next frame, not in a loop now.
    if (ui && ui->rebuildingLayout())
        ui->QueueLayoutRebuildNextFrame(rt);
    else
        LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::OnEnable() {
    SetDirty();
}

void LayoutGroup::OnDisable() {
    // Marks directly instead of through SetDirty, whose IsActive test could stop a group that is
    // being disabled.
    if (UiSystem::Find())
        if (auto* rt = rectTransform()) LayoutRebuilder::MarkLayoutForRebuild(rt);
}

void LayoutGroup::OnRectTransformDimensionsChange() {
    // A nested group is sized by its parent group, whose own rebuild covers it, so only a root
    // reacts.
    if (isRootLayoutGroup()) SetDirty();
}

}  // namespace engine
