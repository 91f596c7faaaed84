#pragma once
#include <cstdint>
#include <set>
#include <utility>

#include "engine/core/Component.h"
#include "meta/ItemDiscoveryState.h"

namespace tolvanne {

// Item discovery's forwarding component. Until item discovery exists it only remembers, for this
// run, which items were marked seen (nothing is saved); the members are virtual so a test can
// watch what the board asks of it or answer as it likes.
class ItemDiscoveryProxy : public engine::Component {
public:
    virtual void SetItemSeen(std::int32_t treeID, std::int32_t nodeID);
    virtual void SetRewardAvailable(std::int32_t treeID, std::int32_t nodeID);
    // Seen for an item marked seen during this run, Undiscovered otherwise.
    virtual ItemDiscoveryState GetItemDiscoveryState(std::int32_t treeID, std::int32_t nodeID) const;

    static void ClearForTesting() { seen_.clear(); }

private:
    static inline std::set<std::pair<std::int32_t, std::int32_t>> seen_;
};

}  // namespace tolvanne
