/*
 * Carries a group of rewards as one record, so they can be stored and paid together.
 */
#pragma once
#include <utility>
#include <vector>

#include "board/model/RewardItem.h"
#include "engine/io/JsonRecord.h"

namespace tolvanne {

// A list of rewards granted together.
class RewardsBundle {
public:
    std::vector<RewardItem> rewardItems;

    TOLVANNE_RECORD(RewardsBundle, rewardItems)

    RewardsBundle() = default;
    // Takes the list by value and moves it in.
    explicit RewardsBundle(std::vector<RewardItem> items) : rewardItems(std::move(items)) {}
};

}  // namespace tolvanne
