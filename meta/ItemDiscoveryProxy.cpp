#include "meta/ItemDiscoveryProxy.h"

namespace tolvanne {

void ItemDiscoveryProxy::SetItemSeen(std::int32_t /*treeID*/, std::int32_t /*nodeID*/) {}

void ItemDiscoveryProxy::SetRewardAvailable(std::int32_t /*treeID*/, std::int32_t /*nodeID*/) {}

}  // namespace tolvanne
