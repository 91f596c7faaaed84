/*
 * Scrolls a content rectangle behind a view by changing its anchored position. Drags, the wheel,
 * scrollbars and normalized positions move it directly; LateUpdate adds inertia and the elastic
 * return, then updates the bars and reports changes. Decisions rest on viewBounds_ and
 * contentBounds_, both in the view's local space, so UpdateBounds has to run after a move or
 * layout change before they are used. updatingBars_ keeps the bars' own updates from coming back
 * as scroll requests.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CornerBounds.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiSystem.h"

namespace engine {
namespace {
float Get(Vector2 v, int axis) {
    return axis == 0 ? v.x : v.y;
}
float& Ref2(Vector2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}

// Resistance grows with the pull and the result stays below the view size: 100 past the edge of a
// view of 100 gives (1 - 1 / 1.55) * 100, about 35.5. The sign follows the input.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize == 0) return 0;
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}

// The engine's critically damped spring.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime) {
    // The floor keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * deltaTime;
    // A cheap approximation of exp(-x), which stays between 0 and 1 for long frames too.
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step has reached or passed the target from either side; it then lands on the
    // target, and the velocity comes out as zero.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = deltaTime > 0 ? (output - target) / deltaTime : 0;
    }
    return output;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport_.get()) return v;
    return rectTransform();
}

void ScrollRect::setHorizontalScrollbar(Scrollbar* s) {
    // The token belongs to the old bar, so it is removed before hBar_ changes; otherwise that bar
    // would go on scrolling. Passing null just detaches.
    if (Scrollbar* old = hBar_.get()) old->onValueChanged.Remove(hToken_);
    hBar_ = s;
    if (s)
        hToken_ = s->onValueChanged.Add([this](float v) {
            if (!updatingBars_) SetNormalizedPosition(v, 0);
        });
}

void ScrollRect::setVerticalScrollbar(Scrollbar* s) {
    if (Scrollbar* old = vBar_.get()) old->onValueChanged.Remove(vToken_);
    vBar_ = s;
    if (s)
        vToken_ = s->onValueChanged.Add([this](float v) {
            if (!updatingBars_) SetNormalizedPosition(v, 1);
        });
}

void ScrollRect::OnEnable() {
    UpdateBounds();
    // Recorded here so that the next LateUpdate reports only what changed since enabling.
    UpdatePrevData();
}

void ScrollRect::OnDisable() {
    dragging_ = false;
    scrolling_ = false;
    velocity_ = {};
}

void ScrollRect::EnsureLayoutHasRebuilt() {
    UiSystem* ui = UiSystem::Find();
    // Pending rebuilds may still change the content's size. During a rebuild this does nothing, so
    // a call from inside one does not start another.
    if (ui && !ui->rebuildingLayout() && ui->pendingLayoutRebuilds() > 0) ui->RebuildLayouts();
}

ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content_.get();
    RectTransform* v = viewRect();
    if (!c || !v) return {};
    // Going through world space means the content need not be a direct child of the view.
    const auto corners = c->GetWorldCorners();
    const Affine2D toView = v->worldMatrix().Inverse();
    Vector2 inView[4];
    for (size_t i = 0; i < 4; ++i) inView[i] = toView.Apply({corners[i].x, corners[i].y});
    const CornerBounds b = CornerBounds::Of(inView);
    return {b.min, b.max};
}

void ScrollRect::UpdateBounds() {
    RectTransform* v = viewRect();
    if (!v) return;
    const RectF vr = v->rect();
    viewBounds_ = {{vr.x, vr.y}, {vr.xMax(), vr.yMax()}};
    contentBounds_ = ContentBounds();
    RectTransform* c = content_.get();
    if (!c) return;
    // Content smaller than the view sits by its pivot inside the view.
    Vector2 size = contentBounds_.size();
    Vector2 pos = contentBounds_.center();
    const Vector2 pivot = c->pivot();
    const Vector2 excess = viewBounds_.size() - size;
    // The bounds grow to the view's size, with the spare room shared out by the pivot. Content
    // from 0 to 60 with pivot 0 in a view from 0 to 100 becomes 0 to 100, all the room on the
    // right.
    if (excess.x > 0) {
        pos.x -= excess.x * (pivot.x - 0.5f);
        size.x = viewBounds_.size().x;
    }
    if (excess.y > 0) {
        pos.y -= excess.y * (pivot.y - 0.5f);
        size.y = viewBounds_.size().y;
    }
    contentBounds_ = {pos - size * 0.5f, pos + size * 0.5f};
}

// Gives the correction that brings the content, once shifted by delta, back over the view. With a
// view from 0 to 100 and content from 0 to 300, a delta of 20 opens a gap on the left and returns
// -20. Gaps within 0.001 are ignored.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType_ == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.min, max = contentBounds_.max;
    if (horizontal_) {
        min.x += delta.x;
        max.x += delta.x;
        const float maxOffset = viewBounds_.max.x - max.x;
        const float minOffset = viewBounds_.min.x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical_) {
        min.y += delta.y;
        max.y += delta.y;
        const float maxOffset = viewBounds_.max.y - max.y;
        const float minOffset = viewBounds_.min.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    RectTransform* c = content_.get();
    if (!c) return;
    const Vector2 cur = c->anchoredPosition();
    // An axis that does not scroll keeps its current coordinate, whatever the caller computed.
    if (!horizontal_) position.x = cur.x;
    if (!vertical_) position.y = cur.y;
    if (!(position == cur)) {
        c->setAnchoredPosition(position);
        UpdateBounds();
    }
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    const float cs = contentBounds_.size().x, vs = viewBounds_.size().x;
    // With nothing hidden there is no range to divide by, so the answer is one end or the other.
    // Otherwise, content from -50 to 250 in a view from 0 to 100 gives 50 / 200 = 0.25.
    if (cs <= vs || std::abs(cs - vs) < 1e-5f) return viewBounds_.min.x > contentBounds_.min.x ? 1.f : 0.f;
    return (viewBounds_.min.x - contentBounds_.min.x) / (cs - vs);
}

float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    const float cs = contentBounds_.size().y, vs = viewBounds_.size().y;
    if (cs <= vs || std::abs(cs - vs) < 1e-5f) return viewBounds_.min.y > contentBounds_.min.y ? 1.f : 0.f;
    // 0 is the bottom of the content and 1 the top.
    return (viewBounds_.min.y - contentBounds_.min.y) / (cs - vs);
}

Vector2 ScrollRect::normalizedPosition() {
    return {horizontalNormalizedPosition(), verticalNormalizedPosition()};
}

void ScrollRect::setNormalizedPosition(Vector2 p) {
    SetNormalizedPosition(p.x, 0);
    SetNormalizedPosition(p.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    RectTransform* c = content_.get();
    if (!c) return;
    const float hidden = Get(contentBounds_.size(), axis) - Get(viewBounds_.size(), axis);
    // The inverse of the readers above: value 0.25 with 200 hidden and the view starting at 0 puts
    // the content's start at -50.
    const float contentMin = Get(viewBounds_.min, axis) - value * hidden;
    Vector2 ap = c->anchoredPosition();
    const float next = Get(ap, axis) + contentMin - Get(contentBounds_.min, axis);
    if (std::abs(Get(ap, axis) - next) > 0.01f) {
        Ref2(ap, axis) = next;
        c->setAnchoredPosition(ap);
        // Leftover inertia would carry the content away from the position just asked for.
        Ref2(velocity_, axis) = 0;
        UpdateBounds();
    }
}

Vector2 ScrollRect::LocalCursor(const PointerEventData& e) const {
    RectTransform* v = viewRect();
    const Canvas* c = v->gameObject()->GetComponentInParent<Canvas>();
    // Without a canvas above, the screen position is taken as a world position.
    return v->WorldToLocal(c ? c->ScreenToWorld(e.position) : e.position);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    // A left press stops a gliding content even if no drag follows.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left || !IsActive() || !content_ || !viewRect()) return;
    UpdateBounds();
    pointerStartLocal_ = LocalCursor(e);
    // OnDrag works from this start rather than adding up deltas, so corrections at the edges do
    // not build up.
    contentStartPosition_ = content_->anchoredPosition();
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& e) {
    if (!dragging_ || e.button != PointerEventData::InputButton::Left || !IsActive() || !content_) return;
    const Vector2 local = LocalCursor(e);
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    const Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
    // This puts the content back on the edge; the elastic case then lets it out by the damped
    // amount. Pulled 100 past the edge of a view of 100, it ends about 35.5 past.
    position += offset;
    if (movementType_ == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& e) {
    if (!IsActive() || !content_) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = e.scrollDelta;
    // Content moves against the wheel: a positive y moves it down and shows what lies above.
    delta.y *= -1;
    if (vertical_ && !horizontal_) {
        // With one scrolling axis the stronger component drives it, so a sideways wheel also
        // scrolls a vertical list.
        if (std::abs(delta.x) > std::abs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal_ && !vertical_) {
        if (std::abs(delta.y) > std::abs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    Vector2 position = content_->anchoredPosition() + delta * scrollSensitivity_;
    // Other movement types may pass the edge here; for Elastic, LateUpdate springs the content
    // back.
    if (movementType_ == MovementType::Clamped)
        position += CalculateOffset(position - content_->anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
    scrolling_ = true;
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content_.get();
    if (!c) return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float dt = Time::unscaledDeltaTime();
    Vector2 offset = CalculateOffset({});
    // During a drag the pointer owns the position, so neither spring nor inertia acts.
    if (dt > 0 && !dragging_ && (!(offset == Vector2{}) || !(velocity_ == Vector2{}))) {
        Vector2 position = c->anchoredPosition();
        for (int axis = 0; axis < 2; ++axis) {
            float& vel = Ref2(velocity_, axis);
            if (movementType_ == MovementType::Elastic && Get(offset, axis) != 0) {
                float speed = vel;
                float smooth = elasticity_;
                // A slower spring in a frame with wheel input fights the wheel less.
                if (scrolling_) smooth *= 3;
                const float cur = Get(c->anchoredPosition(), axis);
                Ref2(position, axis) = SmoothDamp(cur, cur + Get(offset, axis), speed, smooth, dt);
                if (std::abs(speed) < 1) speed = 0;
                vel = speed;
            } else if (inertia_) {
                // The power makes the decay independent of the frame rate: at a rate of 0.1, one
                // second leaves a tenth of the speed, in 10 frames or 100.
                vel *= std::pow(decelerationRate_, dt);
                if (std::abs(vel) < 1) vel = 0;
                Ref2(position, axis) += vel * dt;
            } else {
                vel = 0;
            }
        }
        if (movementType_ == MovementType::Clamped) {
            offset = CalculateOffset(position - c->anchoredPosition());
            position += offset;
        }
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia_ && dt > 0) {
        const Vector2 newVelocity = (c->anchoredPosition() - prevPosition_) / dt;
        // Blending evens out jerky pointer input; at dt 0.02 a fifth of the new velocity is taken.
        // The result is the glide after release.
        velocity_ = Vector2::Lerp(velocity_, newVelocity, dt * 10);
    }
    if (!(viewBounds_ == prevViewBounds_) || !(contentBounds_ == prevContentBounds_) ||
        !(c->anchoredPosition() == prevPosition_)) {
        UpdateScrollbars(offset);
        onValueChanged.Invoke(normalizedPosition());
        // Recorded after the callback, so a move made by a listener counts as already reported.
        UpdatePrevData();
    }
    scrolling_ = false;
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    updatingBars_ = true;
    if (Scrollbar* h = hBar_.get()) {
        const float cs = contentBounds_.size().x;
        // Overstretch shrinks the handle: view 100, content 200 and an offset of 20 give 0.4
        // instead of 0.5. Empty content fills the bar.
        h->setSize(cs > 0 ? std::clamp((viewBounds_.size().x - std::abs(offset.x)) / cs, 0.f, 1.f) : 1.f);
        h->setValue(horizontalNormalizedPosition());
    }
    if (Scrollbar* v = vBar_.get()) {
        const float cs = contentBounds_.size().y;
        v->setSize(cs > 0 ? std::clamp((viewBounds_.size().y - std::abs(offset.y)) / cs, 0.f, 1.f) : 1.f);
        v->setValue(verticalNormalizedPosition());
    }
    updatingBars_ = false;
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content_ ? content_->anchoredPosition() : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
}

}  // namespace engine
