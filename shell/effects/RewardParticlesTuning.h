/*
 * Holds the numbers that shape the reward flights, as plain records that can be filled from a
 * content file. RewardParticlesController keeps one RewardParticlesTuning and builds its animation
 * curves from the key lists in ApplyTuning, so keys changed afterwards have no effect on the
 * curves until that runs again. An empty key list is valid and stands for a straight line.
 */
#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace tolvanne {

// One key of a tuning curve as the content file writes it.
struct RewardCurveKey {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    // The members are named again here, so a renamed or removed field has to change in this list
    // too.
    TOLVANNE_RECORD(RewardCurveKey, time, value, inTangent, outTangent)
};

// The flights' editor tuning: times in seconds, lengths in canvas world units.
struct RewardParticlesTuning {
    std::int32_t coinsAmountMax = 10;
    float coinDelayTask = 0.05f;
    float animationSpawnPhaseTimeInSeconds = 0.15f;
    float animationFromTaskCoinScaleTime = 0.15f;
    engine::Vector3 TARGET_SCALE{0.7f, 0.7f, 0.7f};
    float animationCurveTimeInSecSell = 0.6f;
    float animationCurveTimeInSecSellUndo = 0.5f;
    float animationCurveTimeInSecTask = 0.7f;
    float animationExpTimeInSec = 0.8f;
    float expRotationTime = 0.5f;
    float animationCurvePowerPx = 120;
    float animationCurvePowerUndoSellPx = 160;
    float functionCurveVar2 = 2;
    float functionCurveVar = 4;
    float scaleValue = 1.25f;
    // Equal to animationCurveTimeInSecSell by default (0.6) but stored separately: changing one
    // leaves the other as it was.
    float startDelayPulseCurrency = 0.6f;
    float delayPulseOnSellUndo = 0.3f;
    float startDelayPulseTask = 0.7f;
    float delayPulseTask = 0.6f;
    float feverCurvePower = 300;
    // Empty by default, like the two lists below; Curve then gives the straight line, on which
    // progress 0.25 reads 0.25.
    std::vector<RewardCurveKey> animationSpawnScaleCurve;
    std::vector<RewardCurveKey> animationCurveCurveSell;
    std::vector<RewardCurveKey> animationCurveCurveSellUndo;
    TOLVANNE_RECORD(RewardParticlesTuning, coinsAmountMax, coinDelayTask, animationSpawnPhaseTimeInSeconds,
                    animationFromTaskCoinScaleTime, TARGET_SCALE, animationCurveTimeInSecSell,
                    animationCurveTimeInSecSellUndo, animationCurveTimeInSecTask, animationExpTimeInSec,
                    expRotationTime, animationCurvePowerPx, animationCurvePowerUndoSellPx, functionCurveVar2,
                    functionCurveVar, scaleValue, startDelayPulseCurrency, delayPulseOnSellUndo,
                    startDelayPulseTask, delayPulseTask, feverCurvePower, animationSpawnScaleCurve,
                    animationCurveCurveSell, animationCurveCurveSellUndo)

    // A curve from its keys; without keys the straight line from (0, 0) to (1, 1).
    static engine::AnimationCurve Curve(const std::vector<RewardCurveKey>& keys);
};

}  // namespace tolvanne
