/*
 * Turns pointer events into clicks according to currentResponseType: on press, on release, or once
 * per update while held. Press and release clicks also start a scale animation. Its handle,
 * _animationCoroutine, is shared with the routine, which clears it at the end, so a set handle
 * means that the scale may still need restoring. Awake records the resting scale that both ways of
 * ending go back to.
 */
#include "framework/ui/CustomButton.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace tolvanne {

void CustomButton::Awake() {
    engine::Button::Awake();
    _initialLocalScale = transform()->localScale();
}

void CustomButton::OnDisable() {
    engine::Button::OnDisable();
    // Puts the resting scale back, so that a button disabled in mid-animation does not come back
    // shrunken.
    StopButtonAnimation();
}

void CustomButton::OnPointerDown(engine::PointerEventData& e) {
    if (e.used || !IsInteractable()) return;
    engine::Button::OnPointerDown(e);
    switch (currentResponseType) {
        case ResponseType::OnHold:
            // Only marks the hold; Update raises the clicks.
            isHolding = true;
            break;
        case ResponseType::OnStartTap:
            OnClick();
            onClick.Invoke();
            e.Use();
            PlayButtonAnimation();
            if (const SFXProxy* sfx = sfxProxy.get()) sfx->PlaySound(audioClip, SoundType::Effect, 1, false);
            break;
        case ResponseType::OnEndTap:
            break;
    }
}

void CustomButton::OnPointerUp(engine::PointerEventData& e) {
    if (e.used || !IsInteractable()) return;
    engine::Button::OnPointerUp(e);
    switch (currentResponseType) {
        case ResponseType::OnHold:
            isHolding = false;
            break;
        case ResponseType::OnEndTap:
            onClick.Invoke();
            PlayButtonAnimation();
            break;
        case ResponseType::OnStartTap:
            break;
    }
}

// Clicks are raised from press, release or Update, so the engine's own click event does nothing
// here.
void CustomButton::OnPointerClick(engine::PointerEventData&) {}

void CustomButton::Update() {
    // Interactability is tested on each update, so a held button stops clicking as soon as it is
    // switched off.
    if (isHolding && IsInteractable() && currentResponseType == ResponseType::OnHold) onClick.Invoke();
}

void CustomButton::PlayButtonAnimation() {
    if (!defaultAnimationIsActive || !gameObject()->activeInHierarchy()) return;
    // A new click starts the animation over; two routines at once would both write the scale.
    if (_animationCoroutine) StopRoutine(_animationCoroutine);
    _animationCoroutine = {};
    _animationCoroutine = StartRoutine(ButtonAnimation::DefaultAnimation(this, kAnimationTime));
}

void CustomButton::StopButtonAnimation() {
    // With no animation running the scale is left alone, so a scale set elsewhere survives.
    if (!_animationCoroutine) return;
    StopRoutine(_animationCoroutine);
    _animationCoroutine = {};
    transform()->setLocalScale(_initialLocalScale);
}

engine::Routine ButtonAnimation::DefaultAnimation(CustomButton* customButton, float animationTimeInSeconds) {
    // The button may be destroyed while the routine waits for a frame, so this reference is tested
    // before the transform is touched again.
    engine::Ref<CustomButton> button = customButton;
    engine::Transform* t = customButton->transform();
    // A mirrored button has a negative x scale; the sign is kept so that it does not flip while it
    // grows.
    const float sign = t->localScale().x >= 0 ? 1.0f : -1.0f;
    float p = 0;
    for (;;) {
        if (!button) co_return;
        if (p >= 1) break;
        p += engine::Time::deltaTime() / animationTimeInSeconds;
        // The last step can carry p past 1, and the clamp keeps the scale from growing beyond full
        // size. At p = 0.5 the scale is 0.8 + 0.2 * 0.5 = 0.9.
        const float s = kPressedScale + (1.0f - kPressedScale) * std::clamp(p, 0.0f, 1.0f);
        t->setLocalScale({s * sign, s, 0});
        co_await engine::Wait::NextFrame();
    }
    t->setLocalScale(button->_initialLocalScale);
    // Marks the animation as over, so that a later StopButtonAnimation does nothing.
    button->_animationCoroutine = {};
}

}  // namespace tolvanne
