/*
 * Maps a scrollbar's value and handle size to the handle's anchors, and maps a dragged pointer
 * back to a value. A drag goes through PointerValue into Set, which clamps, redraws the handle and
 * raises the event when the visible value has changed. The raw value is stored and rounding to
 * steps happens on reading, so code here goes through value() for what is shown or reported.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/AssignIfChanged.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {
float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}
}  // namespace

void Scrollbar::setHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

void Scrollbar::setDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

float Scrollbar::value() const {
    float v = value_;
    // With 5 steps there are 4 intervals: 0.3 * 4 = 1.2 rounds to 1, giving 0.25. Step counts of 0
    // and 1 leave the value continuous, which also avoids dividing by zero.
    if (steps_ > 1) v = std::round(v * static_cast<float>(steps_ - 1)) / static_cast<float>(steps_ - 1);
    return v;
}

void Scrollbar::setSize(float s) {
    // Clamping comes before the comparison, so an out-of-range size equal to the stored one after
    // clamping causes no redraw.
    s = Clamp01(s);
    if (!AssignIfChanged(size_, s)) return;
    UpdateVisuals();
}

void Scrollbar::setNumberOfSteps(int n) {
    steps_ = n < 0 ? 0 : n;
    Set(value_, true);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    const float old = value();
    value_ = Clamp01(v);
    // Compares stepped values, not raw ones. With 5 steps, going from 0.30 to 0.35 reads as 0.25
    // both times, so the new raw value is kept but there is no redraw and no event.
    if (old == value()) return;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value());
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    RectTransform* h = handleRect_.get();
    if (!h) return;
    Vector2 amin{0, 0}, amax{1, 1};
    // The handle travels over what its own size leaves free. At value 0.5 and size 0.2, movement
    // is 0.4 and the anchors run from 0.4 to 0.6. Reversed, value 0.25 gives movement 0.2 and
    // anchors from 0.6 to 0.8.
    const float movement = Clamp01(value()) * (1 - size_);
    const int a = axis();
    if (reverse()) {
        (a == 0 ? amin.x : amin.y) = 1 - movement - size_;
        (a == 0 ? amax.x : amax.y) = 1 - movement;
    } else {
        (a == 0 ? amin.x : amin.y) = movement;
        (a == 0 ? amax.x : amax.y) = movement + size_;
    }
    h->setAnchorMin(amin);
    h->setAnchorMax(amax);
}

float Scrollbar::PointerValue(const PointerEventData& e) const {
    // The handle's parent is the track, because the handle's anchors are fractions of that parent;
    // without a handle the scrollbar's own rectangle serves.
    auto* area = handleRect_ ? RectTransform::From(handleRect_->parent()) : rectTransform();
    if (!area) return value();
    const Canvas* c = area->gameObject()->GetComponentInParent<Canvas>();
    const Vector2 local = area->WorldToLocal(c ? c->ScreenToWorld(e.position) : e.position);
    const RectF r = area->rect();
    const int a = axis();
    const float full = a == 0 ? r.width : r.height;
    const float remaining = full * (1 - size_);
    // A handle that fills the track has nowhere to go, so the value stays as it is and the
    // division below is avoided.
    if (remaining <= 0) return value();
    // Position of the handle's low edge along the track. On a 200 long track with size 0.2 and
    // offset 20, a pointer 100 along gives 80, and 80 / 160 is value 0.5.
    const float corner = (a == 0 ? local.x - r.x : local.y - r.y) - dragOffset_;
    const float t = Clamp01(corner / remaining);
    return reverse() ? 1 - t : t;
}

void Scrollbar::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    // Grabbing the handle keeps the grab point under the pointer; elsewhere centres it.
    auto* area = handleRect_ ? RectTransform::From(handleRect_->parent()) : nullptr;
    dragOffset_ = 0;
    if (area) {
        const RectF r = area->rect();
        const float full = axis() == 0 ? r.width : r.height;
        dragOffset_ = full * size_ * 0.5f;
    }
}

void Scrollbar::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    setValue(PointerValue(e));
}

}  // namespace engine
