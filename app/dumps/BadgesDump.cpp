/*
 * Gathers the badge state into one JSON object without changing anything. Live indicators come
 * from WarningIndicator's own list, and the piggy bank and lucky wheel parts come from static
 * members that can be read without an instance. The leaderboard view is looked up in the running
 * engine, so it is the one part that can end up null.
 */
#include "app/dumps/BadgesDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "events/LeaderboardBadgeView.h"
#include "events/LuckyWheelProxy.h"
#include "framework/ui/WarningIndicator.h"
#include "shop/PiggyBankProxy.h"

namespace tolvanne::host {

nlohmann::json DumpBadges() {
    nlohmann::json indicators = nlohmann::json::array();
    // A badge without a game object still gets a row, with an empty object name.
    for (const WarningIndicator* badge : WarningIndicator::All())
        indicators.push_back({{"type", badge->typeName()},
                              {"object", badge->gameObject() ? badge->gameObject()->name() : ""},
                              {"iconShown", badge->IconShown()},
                              {"animationRunning", badge->AnimationRunning()}});
    nlohmann::json out;
    out["indicators"] = std::move(indicators);
    out["piggyBank"] = {{"hidden", PiggyBankProxy::badgeHidden},
                        {"hides", PiggyBankProxy::hideBadgeCalls},
                        {"shows", PiggyBankProxy::showBadgeCalls}};
    out["luckyWheel"] = {{"hidden", LuckyWheelProxy::badgeHidden},
                         {"hides", LuckyWheelProxy::hideBadgeCalls},
                         {"shows", LuckyWheelProxy::showBadgeCalls}};
    const engine::Engine* engine = engine::Engine::Current();
    // With no current engine the search is skipped, so a missing engine and a missing view look
    // the same in the output.
    const LeaderboardBadgeView* leaderboard =
        engine ? engine->FindObjectOfType<LeaderboardBadgeView>(true) : nullptr;
    if (leaderboard)
        out["leaderboard"] = {{"questEnabled", leaderboard->questEnabled},
                              {"enables", leaderboard->questEnableCalls},
                              {"disables", leaderboard->questDisableCalls}};
    else
        out["leaderboard"] = nullptr;
    return out;
}

}  // namespace tolvanne::host
