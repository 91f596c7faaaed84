#pragma once
#include <cstdint>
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

    // The most items one item reward adds: more than any reward of the game holds, and few enough
    // that the inventory and its cloud record stay small. A reward above it pays this many.
    static constexpr std::int32_t kMaxItemsPerReward = 1000;

    // In the bundle's order; an item reward of amount n adds n items one by one (at most
    // kMaxItemsPerReward, with a warning); an infinite-energy reward grants amount seconds of
    // infinite energy. Other kinds are not paid here: each logs an error and the rest is paid.
    void GiveReward(const RewardsBundle& bundle, const std::string& source, bool isPurchase) const;
};

}  // namespace tolvanne
