/*
 * Stores keys sorted by time and evaluates a cubic Hermite curve through them. Evaluate handles
 * empty and single-key curves, maps times outside the keys back into range by the wrap mode, and
 * leaves the interpolation to EvaluateInside. Its binary search relies on the sorted order, which
 * setKeys, AddKey and MoveKey maintain. AddKey and MoveKey refuse a time that is already taken,
 * while setKeys and the constructors accept duplicates.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {
namespace {
bool ByTime(const Keyframe& a, const Keyframe& b) {
    return a.time < b.time;
}
}  // namespace

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys)
    : AnimationCurve(std::vector<Keyframe>(keys)) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) {
    setKeys(std::move(keys));
}

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    // The sort is stable, so keys with equal times keep the order given. That order matters: the
    // curve arrives at the first of them and continues from the last.
    std::stable_sort(keys.begin(), keys.end(), ByTime);
    keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
    return AnimationCurve{Keyframe(timeStart, valueStart, 0, slope), Keyframe(timeEnd, valueEnd, slope, 0)};
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
    if (timeStart == timeEnd) return AnimationCurve{Keyframe(timeStart, valueStart)};
    return AnimationCurve{Keyframe(timeStart, valueStart, 0, 0), Keyframe(timeEnd, valueEnd, 0, 0)};
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
    return AnimationCurve{Keyframe(timeStart, value, 0, 0), Keyframe(timeEnd, value, 0, 0)};
}

int AnimationCurve::AddKey(Keyframe key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key, ByTime);
    if (it != keys_.end() && it->time == key.time) return -1;
    const auto index = it - keys_.begin();
    keys_.insert(it, key);
    return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
    if (index < 0 || index >= length()) return -1;
    // Checked before the erase, so a refused move leaves the curve unchanged.
    for (int i = 0; i < length(); ++i)
        if (i != index && keys_[static_cast<size_t>(i)].time == key.time) return -1;
    keys_.erase(keys_.begin() + index);
    // The result counts positions after the removal: with keys at 0, 1 and 2, moving key 0 to time
    // 1.5 answers 1.
    return AddKey(key);
}

void AnimationCurve::RemoveKey(int index) {
    if (index >= 0 && index < length()) keys_.erase(keys_.begin() + index);
}

void AnimationCurve::SmoothTangents(int index) {
    if (index < 0 || index >= length()) return;
    Keyframe& k = keys_[static_cast<size_t>(index)];
    if (index == 0 || index == length() - 1) {
        k.inTangent = k.outTangent = 0;
        return;
    }
    const Keyframe& a = keys_[static_cast<size_t>(index - 1)];
    const Keyframe& b = keys_[static_cast<size_t>(index + 1)];
    // The key's own value plays no part: neighbours (0, 0) and (4, 2) give 0.5. The test avoids
    // dividing by zero when both neighbours share a time.
    const float slope = b.time != a.time ? (b.value - a.value) / (b.time - a.time) : 0.f;
    k.inTangent = k.outTangent = slope;
}

float AnimationCurve::EvaluateInside(float time) const {
    // time lies within [first, last] here.
    auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                               [](float t, const Keyframe& k) { return t < k.time; });
    if (it == keys_.begin()) return keys_.front().value;
    // Reached at exactly the last key's time, as upper_bound looks for a strictly later key.
    if (it == keys_.end()) return keys_.back().value;
    const Keyframe& k0 = *(it - 1);
    const Keyframe& k1 = *it;
    const float dt = k1.time - k0.time;
    if (dt <= 0.f) return k1.value;
    // Must come before the blend, where an infinite tangent times a zero weight would give NaN.
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    const float t = (time - k0.time) / dt;
    const float t2 = t * t;
    const float t3 = t2 * t;
    const float h00 = 2.f * t3 - 3.f * t2 + 1.f;
    const float h10 = t3 - 2.f * t2 + t;
    const float h01 = -2.f * t3 + 3.f * t2;
    const float h11 = t3 - t2;
    // The tangents are slopes per time unit, so dt scales them to the segment's 0 to 1 range. With
    // flat tangents, values 0 and 1 and t = 0.25, the result is h01 = 0.15625.
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (keys_.size() == 1) return keys_.front().value;
    const float first = keys_.front().time;
    const float last = keys_.back().time;
    const float span = last - first;
    if (time < first || time > last) {
        const WrapMode mode = time < first ? preWrapMode : postWrapMode;
        // All keys share one time here, so there is no span to wrap over.
        if (span <= 0.f) return time < first ? keys_.front().value : keys_.back().value;
        switch (mode) {
            case WrapMode::Loop:
                // With keys from 0 to 2, time 5 maps to 1 and time -0.5 to 1.5.
                time = first + Mathf::Repeat(time - first, span);
                break;
            case WrapMode::PingPong:
                // With keys from 0 to 2, time 2.5 runs back to 1.5.
                time = first + Mathf::PingPong(time - first, span);
                break;
            default:
                return time < first ? keys_.front().value : keys_.back().value;
        }
    }
    return EvaluateInside(time);
}

}  // namespace engine
