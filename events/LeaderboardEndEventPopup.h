#pragma once
#include "engine/core/Event.h"

namespace tolvanne {

// The end-of-leaderboard popup, until the live events exist: only its two announcements, which
// nothing raises yet.
class LeaderboardEndEventPopup {
public:
    static engine::ListenerToken AddOnLeaderbaordEndShow(engine::Event<>::Function listener) {
        return OnLeaderbaordEndShow.Add(std::move(listener));
    }
    static void RemoveOnLeaderbaordEndShow(engine::ListenerToken token) {
        OnLeaderbaordEndShow.Remove(token);
    }
    static engine::ListenerToken AddOnLeaderboardEndRewardPopup(engine::Event<>::Function listener) {
        return OnLeaderboardEndRewardPopup.Add(std::move(listener));
    }
    static void RemoveOnLeaderboardEndRewardPopup(engine::ListenerToken token) {
        OnLeaderboardEndRewardPopup.Remove(token);
    }

    // Raised when the popup is about to show / when its reward popup is switched off.
    static inline engine::Event<> OnLeaderbaordEndShow;
    static inline engine::Event<> OnLeaderboardEndRewardPopup;
};

}  // namespace tolvanne
