#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationRoutine.h"

namespace engine {
class CanvasGroup;
}

namespace tolvanne {

class AnimationProxy;

// A panel shown and hidden by its two animations: its group turns visible and blocking when the
// show animation starts, and invisible and click-through when the hide animation ends.
class MetaMapAnimatablePanel : public engine::Component {
public:
    AnimationData showAnimationData;
    AnimationData hideAnimationData;
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<AnimationProxy> animationProxy;
    AnimationRoutinePtr showAnimation;
    AnimationRoutinePtr hideAnimation;

    void Show();
    void Hide();
    // Click-through and not interactable, or both back.
    void LockObject();
    void UnlockObject();

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "MetaMapAnimatablePanel"; }

private:
    void StopBoth();
    void OnShowStarted();
    void OnHideEnded();

    engine::Subscription showStarted_;
    engine::Subscription hideEnded_;
};

}  // namespace tolvanne
