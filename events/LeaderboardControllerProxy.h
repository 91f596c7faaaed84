#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tolvanne {

// The leaderboard's forwarding component, until the live events exist: closing the board raises
// an announcement that nothing listens to yet.
class LeaderboardControllerProxy : public engine::Component {
public:
    void OnCloseBoard() const { OnCloseBoardEvent.Invoke(); }

    static inline engine::Event<> OnCloseBoardEvent;

    std::string typeName() const override { return "LeaderboardControllerProxy"; }
};

}  // namespace tolvanne
