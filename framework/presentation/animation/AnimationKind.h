#pragma once
#include <functional>

#include "framework/presentation/animation/AnimationTarget.h"
#include "framework/presentation/animation/AnimationUnit.h"

namespace tolvanne {

// How a unit of one kind reads its start value from its target and writes its value at a point.
struct AnimationKind {
    std::function<void(const AnimationUnit&, InitialValues&)> capture;
    // False when the unit lacks a target the kind needs, for the caller to report.
    std::function<bool(const AnimationUnit&, const InitialValues&, float t)> apply;

    // Null outside the enumeration.
    static const AnimationKind* Of(AnimationTarget target);
};

}  // namespace tolvanne
