#pragma once

namespace tolvanne {

// The leaderboard's home-screen badge as others switch it: the meta map's quest mode takes it
// away and home mode lets it show again.
class ILeaderboardBadge {
public:
    virtual ~ILeaderboardBadge() = default;
    virtual void QuestEnableBadge(bool enable) = 0;
};

}  // namespace tolvanne
