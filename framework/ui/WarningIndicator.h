#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationRoutine.h"

namespace engine {
class GameObject;
}

namespace tolvanne {

class AnimationProxy;

// The base of every badge: an icon with a looping animation. The live badges are kept in creation
// order; the main canvas asks each to re-check and each decides from its own source.
class WarningIndicator : public engine::Component {
public:
    static const std::vector<WarningIndicator*>& All() { return all_; }

    engine::Ref<engine::GameObject> icon;
    engine::Ref<AnimationProxy> animationProxy;
    AnimationData indicatorAnimation;
    AnimationRoutinePtr animationRoutine;

    // Shows or hides the badge from its own source: calls exactly one of the two below.
    virtual void CheckIndicatorStatus() = 0;

    // Shows the icon; starts the loop unless one is still playing.
    void SetIndicatorAnimationOn();
    void SetIndicatorAnimationOff();
    bool AnimationRunning() const { return animationRoutine && animationRoutine->isPlaying; }
    bool IconShown() const;

    void Awake() override { all_.push_back(this); }
    void OnDestroy() override { std::erase(all_, this); }
    std::string typeName() const override { return "WarningIndicator"; }

private:
    static inline std::vector<WarningIndicator*> all_;
};

}  // namespace tolvanne
