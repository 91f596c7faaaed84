/*
 * Records seen items in a static set shared by all instances, so a mark made through one is read
 * through another.
 */
#include "meta/ItemDiscoveryProxy.h"

namespace tolvanne {

void ItemDiscoveryProxy::SetItemSeen(std::int32_t treeID, std::int32_t nodeID) {
    // Marking the same pair twice leaves one entry.
    seen_.emplace(treeID, nodeID);
}

void ItemDiscoveryProxy::SetRewardAvailable(std::int32_t /*treeID*/, std::int32_t /*nodeID*/) {}

ItemDiscoveryState ItemDiscoveryProxy::GetItemDiscoveryState(std::int32_t treeID, std::int32_t nodeID) const {
    return seen_.contains({treeID, nodeID}) ? ItemDiscoveryState::Seen : ItemDiscoveryState::Undiscovered;
}

}  // namespace tolvanne
