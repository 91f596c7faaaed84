#pragma once
#include <string>
#include <utility>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "events/LeaderboardEndEventPopup.h"

namespace tolvanne {

// The leaderboard's forwarding component, until the live events exist: closing the board raises
// an announcement that nothing listens to yet.
class LeaderboardControllerProxy : public engine::Component {
public:
    void OnCloseBoard() const { OnCloseBoardEvent.Invoke(); }

    static inline engine::Event<> OnCloseBoardEvent;

    // The end-of-leaderboard popup's announcements: about to show / its reward popup switched off.
    // The names follow the popup's.
    static engine::ListenerToken AddOnLeaderbaordEndShow(engine::Event<>::Function listener) {
        return LeaderboardEndEventPopup::AddOnLeaderbaordEndShow(std::move(listener));
    }
    static void RemoveOnLeaderbaordEndShow(engine::ListenerToken token) {
        LeaderboardEndEventPopup::RemoveOnLeaderbaordEndShow(token);
    }
    static engine::ListenerToken AddOnLeaderboardEndRewardPopup(engine::Event<>::Function listener) {
        return LeaderboardEndEventPopup::AddOnLeaderboardEndRewardPopup(std::move(listener));
    }
    static void RemoveOnLeaderboardEndRewardPopup(engine::ListenerToken token) {
        LeaderboardEndEventPopup::RemoveOnLeaderboardEndRewardPopup(token);
    }

    std::string typeName() const override { return "LeaderboardControllerProxy"; }
};

}  // namespace tolvanne
