#pragma once
#include <string>

#include "engine/core/Component.h"
#include "events/ILeaderboardBadge.h"

namespace tolvanne {

// The leaderboard's badge, until the leaderboard exists: records whether quest mode lets it show
// and how often it was told, for the badge dump.
class LeaderboardBadgeView : public engine::Component, public ILeaderboardBadge {
public:
    bool questEnabled = true;
    int questEnableCalls = 0;
    int questDisableCalls = 0;

    void QuestEnableBadge(bool enable) override {
        questEnabled = enable;
        ++(enable ? questEnableCalls : questDisableCalls);
    }
    std::string typeName() const override { return "LeaderboardBadgeView"; }
};

}  // namespace tolvanne
