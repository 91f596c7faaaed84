/*
 * Numbers the four kinds of booster that BoostersController's rules switch on.
 */
#pragma once
#include <cstdint>

namespace tolvanne {

enum class BoosterType : std::int32_t { LevelUp = 0, Split = 1, Hourglass = 2, Unblock = 3 };

}  // namespace tolvanne
