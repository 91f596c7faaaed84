/*
 * A plain data holder for the card's look and the item flight. It has no logic of its own:
 * TOLVANNE_RECORD names the fields that make up the JSON record, and the initialisers below give a
 * fresh object its starting values.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "shell/effects/RewardParticlesTuning.h"

namespace tolvanne {

// The order card's editor tuning as its content file writes it: times in seconds, sounds and
// portraits by name (portraits indexed by the character's index).
struct TaskViewTuning {
    std::vector<std::string> characterSprites;
    std::string onTaskReadyToComplete_Male;
    std::string onTaskReadyToComplete_Female;
    std::string onTaskCompletedMan;
    std::string onTaskCompletedFemale;
    std::vector<RewardCurveKey> rayAppearingAnimationCurve;
    std::vector<RewardCurveKey> bounceAnimationCurve;
    std::vector<RewardCurveKey> taskItemsBounceAnimationCurve;
    // The six numbers from here to lightVFXDelay stand in the record next to the curves, which
    // arrive as lists of keys and start out empty.
    float rayAppearingTimeInSeconds = 0.35f;
    float rayRotationSpeed = 40;
    float rayGlowSpeed = 0.4f;
    float rayGlowIntensityMin = 0.55f;
    float rayGlowIntensityMax = 1;
    float lightVFXDelay = 1.6f;
    float lightVFXAnimationTime = 0.5f;
    float characterCompleteScale = 1.1f;
    engine::Vector3 raysAnchoredPosition{-20, 17, 0};
    // The flight of one item into the card.
    float delayBetweenAnimations = 0.12f;
    float itemFlightTime = 0.45f;
    // Kept apart from itemFlightTime, though both start at 0.45, so content can let an item's
    // scaling last longer or shorter than its flight.
    float itemFlightScaleTime = 0.45f;
    float itemFlightEndScale = 0.6f;
    std::vector<RewardCurveKey> itemFlightCurve;
    // A new field has to be added here as well as declared above, since the macro sees just the
    // names it is given.
    TOLVANNE_RECORD(TaskViewTuning, characterSprites, onTaskReadyToComplete_Male,
                    onTaskReadyToComplete_Female, onTaskCompletedMan, onTaskCompletedFemale,
                    rayAppearingAnimationCurve, bounceAnimationCurve, taskItemsBounceAnimationCurve,
                    rayAppearingTimeInSeconds, rayRotationSpeed, rayGlowSpeed, rayGlowIntensityMin,
                    rayGlowIntensityMax, lightVFXDelay, lightVFXAnimationTime, characterCompleteScale,
                    raysAnchoredPosition, delayBetweenAnimations, itemFlightTime, itemFlightScaleTime,
                    itemFlightEndScale, itemFlightCurve)
};

}  // namespace tolvanne
