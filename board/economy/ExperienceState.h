#pragma once
#include <cstdint>

namespace tolvanne {

// The outcome of loading or adding experience, as features read it.
struct ExperienceState {
    bool newLevelAchieved = false;
    std::int32_t currentExperienceAmount = 0;
    std::int32_t previousExperienceAmount = 0;
    std::int32_t currentLevel = 0;
    std::int32_t currentLevelExperienceAmount = 0;
    std::int32_t nextLevelExperienceAmount = 0;
    std::int32_t missingExp = 0;

    bool operator==(const ExperienceState&) const = default;
};

}  // namespace tolvanne
