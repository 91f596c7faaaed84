#pragma once
#include <string>

#include "board/model/RewardsBundle.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace tolvanne {

class EconomyProxy;
class InventoryProxy;

// Pays a bundle of rewards: currencies into the wallet, board items into the reward inventory.
// Keeps no state and saves nothing.
class RewardsManager : public engine::Component {
public:
    // Editor fields.
    engine::Ref<EconomyProxy> economyProxy;
    engine::Ref<InventoryProxy> inventoryProxy;

    // In the bundle's order; an item reward of amount n adds n items one by one. Other kinds are
    // not paid here: each logs an error and the rest is paid.
    void GiveReward(const RewardsBundle& bundle, const std::string& source, bool isPurchase) const;
};

}  // namespace tolvanne
