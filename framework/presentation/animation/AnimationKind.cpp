/*
 * Holds, for each animation target, a pair of functions: capture reads the property's present
 * value and apply writes the value for a factor t. Property builds the pair for a plain read, lerp
 * and write, while Placed builds it for world positions that need their own path. MakeKinds lists
 * the pairs by enumeration value and Of looks them up. Capture must come before apply when a unit
 * starts from its current value, and apply returns false to have missing references reported.
 */
#include "framework/presentation/animation/AnimationKind.h"

#include <array>
#include <cmath>

#include "engine/math/Quaternion.h"
#include "framework/utilities/Math.h"

namespace tolvanne {

namespace {

using engine::Color;
using engine::Transform;
using engine::Vector2;
using engine::Vector3;

// A quadratic curve made of three lerps. It is pulled towards the control point without reaching
// it: from 0 over 10 back to 0, the middle is at 5.
Vector3 Bezier(Vector3 from, Vector3 control, Vector3 to, float t) {
    return Math::Lerp(Math::Lerp(from, control, t), Math::Lerp(control, to, t), t);
}

// Brings an angle into 0 up to but not including 360: 725 gives 5. fmod keeps the sign, so -90
// needs the added turn to become 270.
float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0) d += 360.0f;
    // A tiny negative angle plus 360 rounds to exactly 360, which has to count as 0.
    return d >= 360.0f ? 0.0f : d;
}

template <class V>
V Lerp(const V& from, const V& to, float t) {
    return Math::Lerp(from, to, t);
}
// Goes through the float version one component at a time.
template <>
Vector2 Lerp(const Vector2& from, const Vector2& to, float t) {
    return {Math::Lerp(from.x, to.x, t), Math::Lerp(from.y, to.y, t)};
}

// Where a value type's start and end sit among the captured values and the unit's own.
template <class V>
struct Slots {
    // Pointers to members let From and Property pick the right fields from the value type alone.
    V InitialValues::*initial;
    V AnimationUnit::*from;
    V AnimationUnit::*to;
};
// The general case holds null member pointers, so a further value type needs its own
// specialisation before Property can use it.
template <class V>
constexpr Slots<V> kSlots{};
template <>
constexpr Slots<Vector3> kSlots<Vector3>{&InitialValues::initialVector3, &AnimationUnit::fromVector3,
                                         &AnimationUnit::toVector3};
template <>
constexpr Slots<Vector2> kSlots<Vector2>{&InitialValues::initialVector2, &AnimationUnit::fromVector2,
                                         &AnimationUnit::toVector2};
template <>
constexpr Slots<float> kSlots<float>{&InitialValues::initialFloat, &AnimationUnit::fromFloat,
                                     &AnimationUnit::toFloat};
template <>
constexpr Slots<Color> kSlots<Color>{&InitialValues::initialColor, &AnimationUnit::fromColor,
                                     &AnimationUnit::toColor};

// The start value: the captured one when the unit starts from the current value.
template <class V>
V From(const AnimationUnit& u, const InitialValues& initial) {
    // The captured value is meaningful only if capture ran with a live target; otherwise it is
    // whatever the caller put in.
    return u.startFromCurrentValue ? initial.*kSlots<V>.initial : u.*kSlots<V>.from;
}

// One property of the unit's target, read as it starts and lerped from the start to the end value.
template <class Target, class V>
AnimationKind Property(engine::Ref<Target> AnimationUnit::*target, V (*read)(Target&),
                       void (*write)(Target&, const V&)) {
    return {[target, read](const AnimationUnit& u, InitialValues& v) {
                // Without a target the captured value is left untouched and nothing is reported;
                // apply does the reporting.
                if (Target* t = (u.*target).get()) v.*kSlots<V>.initial = read(*t);
            },
            [target, write](const AnimationUnit& u, const InitialValues& initial, float t) {
                // Resolved at every step, because the target can disappear while the animation
                // runs.
                Target* object = (u.*target).get();
                if (!object) return false;
                write(*object, Lerp(From<V>(u, initial), u.*kSlots<V>.to, t));
                return true;
            }};
}

Vector3 WorldPosition(Transform& t) {
    return t.position();
}

// The world position read as it starts, and written by `place` from the start value.
// `quiet`: a unit without a target is no fault to report.
AnimationKind Placed(bool (*place)(const AnimationUnit&, Transform&, const Vector3& from, float t),
                     bool quiet = false) {
    // The target's position is captured whether or not the unit will start from it.
    return {[](const AnimationUnit& u, InitialValues& v) {
                if (Transform* t = u.transformTarget.get()) v.initialVector3 = t->position();
            },
            [place, quiet](const AnimationUnit& u, const InitialValues& initial, float t) {
                Transform* target = u.transformTarget.get();
                // Returning true here counts as done, so no error is logged.
                if (!target) return quiet;
                return place(u, *target, From<Vector3>(u, initial), t);
            }};
}

// In the enumeration's order.
std::array<AnimationKind, 13> MakeKinds() {
    // An entry's place decides which target it serves, so a new kind belongs at its enumerator's
    // position and the array size, here and in Of, must grow with it.
    constexpr auto transform = &AnimationUnit::transformTarget;
    constexpr auto rect = &AnimationUnit::rectTransformTarget;
    return {
        // Position
        Property<Transform, Vector3>(transform, WorldPosition,
                                     [](Transform& t, const Vector3& v) { t.setPosition(v); }),
        // LocalPosition
        Property<Transform, Vector3>(
            transform, [](Transform& t) { return t.localPosition(); },
            [](Transform& t, const Vector3& v) { t.setLocalPosition(v); }),
        // AnchoredPosition
        Property<engine::RectTransform, Vector3>(
            rect,
            [](engine::RectTransform& rt) {
                // Two-dimensional, but kept in the Vector3 fields: z is read as 0 and dropped on
                // writing, and the unit's end value comes from toVector3.
                const Vector2 p = rt.anchoredPosition();
                return Vector3{p.x, p.y, 0};
            },
            [](engine::RectTransform& rt, const Vector3& v) {
                rt.setAnchoredPosition({v.x, v.y});
            }),
        // Rotation
        Property<Transform, Vector3>(
            transform,
            [](Transform& t) {
                // The angles are lerped as plain numbers, not along the shorter way round: from
                // 350 to 10 the middle is 180.
                const Vector3 e = t.rotation().eulerAngles();
                return Vector3{Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
            },
            [](Transform& t, const Vector3& v) { t.setRotation(engine::Quaternion::Euler(v)); }),
        // LocalScale
        Property<Transform, Vector3>(
            transform, [](Transform& t) { return t.localScale(); },
            [](Transform& t, const Vector3& v) { t.setLocalScale(v); }),
        // Alpha
        Property<engine::CanvasGroup, float>(
            &AnimationUnit::canvasGroupTarget, [](engine::CanvasGroup& g) { return g.alpha(); },
            [](engine::CanvasGroup& g, const float& a) { g.setAlpha(a); }),
        // Color
        Property<engine::SpriteRenderer, Color>(
            &AnimationUnit::spriteRendererTarget, [](engine::SpriteRenderer& s) { return s.color; },
            [](engine::SpriteRenderer& s, const Color& c) { s.color = c; }),
        // PositionCurve
        Placed([](const AnimationUnit& u, Transform& target, const Vector3& from, float t) {
            // The control point is a fixed world position taken from the unit itself.
            target.setPosition(Bezier(from, u.curveControlVector3, u.toVector3, t));
            return true;
        }),
        // SliderValue
        Property<engine::Slider, float>(
            &AnimationUnit::sliderTarget, [](engine::Slider& s) { return s.value(); },
            [](engine::Slider& s, const float& v) { s.setValue(v); }),
        // SizeDelta
        Property<engine::RectTransform, Vector2>(
            rect, [](engine::RectTransform& rt) { return rt.sizeDelta(); },
            [](engine::RectTransform& rt, const Vector2& v) { rt.setSizeDelta(v); }),
        // PositionTransform: from one transform's position to another's.
        Placed([](const AnimationUnit& u, Transform& target, const Vector3& current, float t) {
            // Both transforms are required, even when the unit starts from the current position
            // and fromTransform is not read.
            if (!u.fromTransform || !u.toTransform) return false;
            const Vector3 from = u.startFromCurrentValue ? current : u.fromTransform->position();
            // The end position is read at each step, so the motion follows an end transform that
            // moves.
            target.setPosition(Math::Lerp(from, u.toTransform->position(), t));
            return true;
        }),
        // PositionCurveTransform: a missing target or transform leaves it quietly where it is.
        Placed(
            [](const AnimationUnit& u, Transform& target, const Vector3& current, float t) {
                if (!u.fromTransform || !u.curveControlTransform || !u.toTransform) return true;
                // Like the control and end points below, this start is read afresh each step
                // unless the captured position is used.
                const Vector3 from = u.startFromCurrentValue ? current : u.fromTransform->position();
                target.setPosition(
                    Bezier(from, u.curveControlTransform->position(), u.toTransform->position(), t));
                return true;
            },
            true),
        // ImageFill: the image's own fill, whatever transform the unit names.
        Property<engine::Image, float>(
            &AnimationUnit::imageToFillTarget, [](engine::Image& i) { return i.fillAmount(); },
            [](engine::Image& i, const float& f) { i.setFillAmount(f); }),
    };
}

}  // namespace

const AnimationKind* AnimationKind::Of(AnimationTarget target) {
    // Built on the first call and kept for the rest of the program, so the returned pointers stay
    // valid.
    static const std::array<AnimationKind, 13> kKinds = MakeKinds();
    const auto i = static_cast<std::size_t>(target);
    // A negative target turns into a huge index in the cast and gets null like any value past the
    // last kind.
    return i < kKinds.size() ? &kKinds[i] : nullptr;
}

}  // namespace tolvanne
