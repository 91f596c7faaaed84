/*
 * Keeps a slider's value within its range and converts between that value, a 0 to 1 fraction and
 * the anchors of the fill and handle. Pointer input runs from UpdateDrag through
 * setNormalizedValue to Set, the one place where value_ is written, which redraws and notifies on
 * a change. Changing the range or rounding passes the current value through Set again, so it stays
 * consistent with the new settings.
 */
#include "engine/ui/Slider.h"

#include <cmath>

#include "engine/core/AssignIfChanged.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::setFillRect(RectTransform* r) {
    fillRect_ = r;
    // Cached so that UpdateVisuals needn't search for the image; clearing the rectangle clears the
    // image too.
    fillImage_ = r ? r->gameObject()->GetComponent<Image>() : nullptr;
    UpdateVisuals();
}

void Slider::setHandleRect(RectTransform* r) {
    handleRect_ = r;
    UpdateVisuals();
}

void Slider::setDirection(Direction d) {
    direction_ = d;
    UpdateVisuals();
}

void Slider::setMinValue(float v) {
    min_ = v;
    Set(value_, true);
    // Needed even when the value stays put: a new range changes the fraction. Value 5 in 0 to 10
    // sits at 0.5, but in 0 to 20 at 0.25.
    UpdateVisuals();
}

void Slider::setMaxValue(float v) {
    max_ = v;
    Set(value_, true);
    UpdateVisuals();
}

void Slider::setWholeNumbers(bool on) {
    wholeNumbers_ = on;
    Set(value_, true);
    UpdateVisuals();
}

float Slider::Clamp(float v) const {
    // Sorting the ends lets a slider with min above max clamp properly.
    const float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = v < lo ? lo : (v > hi ? hi : v);
    return wholeNumbers_ ? std::round(v) : v;
}

float Slider::value() const {
    return wholeNumbers_ ? std::round(value_) : value_;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero, so it counts as fraction 0.
    if (std::abs(max_ - min_) < 1e-6f) return 0;
    // Also works with the ends swapped: for min 20, max 10 and value 15, -5 / -10 is 0.5.
    const float t = (value() - min_) / (max_ - min_);
    return t < 0 ? 0 : (t > 1 ? 1 : t);
}

void Slider::setNormalizedValue(float v) {
    setValue(min_ + (max_ - min_) * v);
}

void Slider::Set(float v, bool notify) {
    const float next = Clamp(v);
    // Setting an equal value stops here, with no redraw and no event.
    if (!AssignIfChanged(value_, next)) return;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(next);
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    // Looks again for an image that wasn't there when the fill rectangle was set.
    if (fillRect_ && !fillImage_) fillImage_ = fillRect_->gameObject()->GetComponent<Image>();
    // Brings the stored value into range without telling listeners. Set skips the redraw when
    // nothing changes, hence the explicit one after it.
    Set(value_, false);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    const int a = axis();
    if (RectTransform* fill = fillRect_.get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        Image* img = fillImage_.get();
        // A filled image draws its own partial fill, so the anchors stay at the full area;
        // narrowing them as well would shrink the fill twice.
        if (img && img->type() == ImageType::Filled) {
            img->setFillAmount(n);
        } else if (reverse()) {
            (a == 0 ? amin.x : amin.y) = 1 - n;
        } else {
            (a == 0 ? amax.x : amax.y) = n;
        }
        fill->setAnchorMin(amin);
        fill->setAnchorMax(amax);
    }
    if (RectTransform* handle = handleRect_.get()) {
        Vector2 amin{0, 0}, amax{1, 1};
        // Both anchors on the axis get the same fraction, so the handle is placed at a point
        // instead of being stretched.
        const float p = reverse() ? 1 - n : n;
        (a == 0 ? amin.x : amin.y) = p;
        (a == 0 ? amax.x : amax.y) = p;
        handle->setAnchorMin(amin);
        handle->setAnchorMax(amax);
    }
}

void Slider::UpdateDrag(const PointerEventData& e) {
    // The pointer is measured against the rectangle the anchors refer to: the handle's parent,
    // else the fill's parent, else the slider itself.
    RectTransform* area = handleRect_ ? RectTransform::From(handleRect_->parent()) : nullptr;
    if (!area && fillRect_) area = RectTransform::From(fillRect_->parent());
    if (!area) area = rectTransform();
    if (!area) return;
    const Canvas* c = area->gameObject()->GetComponentInParent<Canvas>();
    const Vector2 world = c ? c->ScreenToWorld(e.position) : e.position;
    const Vector2 local = area->WorldToLocal(world);
    const RectF r = area->rect();
    const int ax = axis();
    const float size = ax == 0 ? r.width : r.height;
    if (size <= 0) return;
    // A pointer 50 along a 200 wide area gives 0.25, or 0.75 when reversed. Positions beyond the
    // ends are clamped.
    float t = ((ax == 0 ? local.x - r.x : local.y - r.y)) / size;
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    setNormalizedValue(reverse() ? 1 - t : t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    // The override hides the base handler, so it is called here to keep the Pressed state;
    // UpdateDrag then moves the value to the pointer at once, before any drag.
    Selectable::OnPointerDown(e);
    UpdateDrag(e);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !IsInteractable()) return;
    UpdateDrag(e);
}

}  // namespace engine
