#pragma once
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/ui/ButtonAnimation.h"
#include "framework/ui/UIRaycastTarget.h"

namespace tolvanne {

// A button with its own press logic: it clicks on pointer down, on pointer up or every frame
// while held, and plays a short press animation. The engine's own click handling is off.
class CustomButton : public engine::Button {
public:
    enum class ResponseType { OnStartTap = 0, OnEndTap = 1, OnHold = 2 };
    static constexpr float kAnimationTime = 0.2f;

    bool defaultAnimationIsActive = true;
    ResponseType currentResponseType = ResponseType::OnStartTap;
    ButtonAnimation buttonAnimation;
    engine::Ref<UIRaycastTarget> target;
    engine::AudioClipPtr audioClip;
    engine::Ref<SFXProxy> sfxProxy;

    void PlayButtonAnimation();
    void StopButtonAnimation();
    bool animating() const { return static_cast<bool>(_animationCoroutine); }
    bool holding() const { return isHolding; }
    engine::Vector3 initialLocalScale() const { return _initialLocalScale; }

    void Awake() override;
    void OnDisable() override;
    void Update() override;
    void OnPointerDown(engine::PointerEventData& e) override;
    void OnPointerUp(engine::PointerEventData& e) override;
    void OnPointerClick(engine::PointerEventData& e) override;
    virtual void OnClick() {}
    std::string typeName() const override { return "CustomButton"; }

private:
    friend class ButtonAnimation;
    engine::Vector3 _initialLocalScale = engine::Vector3::one();
    engine::RoutineHandle _animationCoroutine;
    bool isHolding = false;
};

}  // namespace tolvanne
