#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/presentation/animation/AnimationData.h"
#include "framework/presentation/animation/AnimationProxy.h"
#include "framework/presentation/animation/AnimationRoutine.h"

namespace tolvanne {

// Plays a light sweep over its object from the start every time the object is enabled.
class LightSweepGFX : public engine::Component {
public:
    engine::Ref<AnimationProxy> animationProxy;  // editor
    AnimationData animationData;                 // editor

    AnimationRoutinePtr Running() const { return sweep; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::string typeName() const override { return "LightSweepGFX"; }

private:
    void Restart();
    void StopSweep();

    AnimationRoutinePtr sweep;
};

}  // namespace tolvanne
