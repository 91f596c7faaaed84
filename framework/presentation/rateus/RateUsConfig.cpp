/*
 * Answers whether a level number is in the configured list by a linear search; an empty list gives
 * false.
 */
#include "framework/presentation/rateus/RateUsConfig.h"

#include <algorithm>

namespace tolvanne {

bool RateUsConfig::ShouldBeDisplayedOnGivenLevel(std::int32_t levelNumber) const {
    const RateUsConfigData data = ConfigData();
    return std::find(data.displayLevels.begin(), data.displayLevels.end(), levelNumber) !=
           data.displayLevels.end();
}

}  // namespace tolvanne
