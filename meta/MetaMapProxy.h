#pragma once
#include <cstdint>

#include "engine/core/Component.h"
#include "meta/MetaMapController.h"

namespace tolvanne {

// The meta map's forwarding component, until the meta map exists: the sum of the building levels
// starts at 0 and is set by hand (the headless script's `meta-building-levels N`, tests).
class MetaMapProxy : public engine::Component {
public:
    // The sum of every building's level; the player level is this + 1.
    std::int32_t GetSumOfBuildingsLevels() const { return sumOfBuildingsLevels_; }
    static void SetSumOfBuildingsLevels(std::int32_t sum) { sumOfBuildingsLevels_ = sum; }
    // The quests completed over all maps (the meta map's stand-in count, `meta-quests N`).
    // Static: the board and the orders read it without a proxy of their own.
    static std::int32_t GetTotalQuestCompletedCount() { return MetaMapController::GetTotalCompletedQuests(); }
    // Takes the map out of its building mode; there is no map yet.
    void ShowHome() const {}

private:
    static inline std::int32_t sumOfBuildingsLevels_ = 0;
};

}  // namespace tolvanne
