#include "board/model/RewardsManager.h"

namespace tolvanne {

void RewardsManager::GiveReward(const RewardsBundle& /*bundle*/, const std::string& /*source*/,
                                bool /*isPurchase*/) const {}

}  // namespace tolvanne
