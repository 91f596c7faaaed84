#pragma once
#include <string>

#include "board/economy/ExperienceState.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationRoutine.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace tolvanne {

class AnimationProxy;
class ExperienceProxy;

// The level badge: the player level, and a hint bubble the badge's tap shows until its animation
// ends or the next tap.
class LevelView : public engine::Component {
public:
    // Editor fields.
    engine::Ref<AnimationProxy> animationProxy;
    engine::Ref<ExperienceProxy> experienceProxy;
    engine::Ref<engine::Text> levelLabel;
    AnimationData xpHintBubbleAnimation;
    engine::Ref<engine::GameObject> xpHintBubble;

    // A level whose experience is still pending keeps the label as it is.
    void Refresh(ExperienceState state);
    // The label shows the current player level.
    void ChangeLevelLabel();
    void ToggleHintBubble();
    void TurnHintOff();

    bool isHintOn() const { return isHintOn_; }

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "LevelView"; }

private:
    AnimationRoutinePtr hintAnimation;
    engine::ListenerToken dataLoaded_;
    engine::ListenerToken experienceAdded_;
    bool isHintOn_ = false;
    engine::Subscription hintEnded_;
};

}  // namespace tolvanne
