#pragma once
#include <cstdint>

#include "engine/core/Component.h"

namespace tolvanne {

// Item discovery's forwarding component. Until item discovery exists it marks nothing; the
// members are virtual so a test can watch what the board asks of it.
class ItemDiscoveryProxy : public engine::Component {
public:
    virtual void SetItemSeen(std::int32_t treeID, std::int32_t nodeID);
    virtual void SetRewardAvailable(std::int32_t treeID, std::int32_t nodeID);
};

}  // namespace tolvanne
