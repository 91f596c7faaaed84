#pragma once
#include <cstdint>
#include <string>

#include "engine/io/JsonRecord.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace tolvanne {

enum class PointerAnimationType { None = 0, Tap = 1, Swipe = 2 };

// What every presentation element of a step takes: the wait before it is shown. The kinds derive
// from it, so an element can tell a record of its own kind from another.
struct TutorialUIElementSettings {
    float delay = 0;
    virtual ~TutorialUIElementSettings() = default;
    TOLVANNE_RECORD(TutorialUIElementSettings, delay)
};

struct TutorialPointerSettings : TutorialUIElementSettings {
    std::int32_t targetID = 0;
    engine::Vector3 offset;
    engine::Vector3 rotation;  // Euler degrees
    engine::Vector3 overrridenAnimationTargetOffset;
    engine::Vector3 animationTargetRotation;
    float animationCycleTimeInSeconds = 0;
    float animationResetTimeInSeconds = 0;
    PointerAnimationType pointerAnimationType = PointerAnimationType::None;
    TOLVANNE_RECORD_DERIVED(TutorialPointerSettings, TutorialUIElementSettings, targetID, offset, rotation,
                            overrridenAnimationTargetOffset, animationTargetRotation,
                            animationCycleTimeInSeconds, animationResetTimeInSeconds, pointerAnimationType)
};

struct TutorialVignetteSettings : TutorialUIElementSettings {
    std::int32_t targetID = 0;
    engine::Vector3 offset;
    engine::Vector2 tragetSize;
    float animationTimeInSeconds = 0;
    bool keepForNextStep = false;
    TOLVANNE_RECORD_DERIVED(TutorialVignetteSettings, TutorialUIElementSettings, targetID, offset, tragetSize,
                            animationTimeInSeconds, keepForNextStep)
};

struct TutorialTextCloudSettings : TutorialUIElementSettings {
    std::int32_t targetID = 0;
    engine::Vector3 offset;
    float showTimeInSeconds = 0;
    std::string text;  // a localization key without its prefix
    TOLVANNE_RECORD_DERIVED(TutorialTextCloudSettings, TutorialUIElementSettings, targetID, offset,
                            showTimeInSeconds, text)
};

}  // namespace tolvanne
