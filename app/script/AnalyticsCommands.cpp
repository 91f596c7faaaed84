/*
 * Runs the script's analytics commands and reports both analytics channels as JSON. A tree command
 * builds a root event with children and logs it through AnalyticsController, while a custom event
 * turns name=value words into typed parameters for DTDSendAnalytics. The switches command gives
 * that sender its config, which the custom-channel dump later reads back through the same sender.
 */
#include "app/script/AnalyticsCommands.h"

#include <charconv>
#include <nlohmann/json.hpp>

#include "app/script/BridgesCommands.h"
#include "engine/analytics/DTDAnalytics.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "game/adapters/GameAssets.h"

namespace tolvanne::host {
namespace {

using EventType = AnalyticsStrings::EventType;

// The type's number or the name it is sent under.
bool ParseEventType(const std::string& word, EventType& out) {
    // A word counts as a number only if all of it parses: "12" is type 12 if in range, while
    // "12abc" or a number too big for int goes on to the name search.
    int n = -1;
    if (auto [p, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
        ec == std::errc() && p == word.data() + word.size()) {
        // A whole number outside the range is refused here and is never tried as a name, so "-1"
        // fails at once.
        if (n < 0 || n >= AnalyticsStrings::EventTypeCount) return false;
        out = static_cast<EventType>(n);
        return true;
    }
    for (int i = 0; i < AnalyticsStrings::EventTypeCount; ++i)
        if (AnalyticsStrings::EventTypeName(static_cast<EventType>(i)) == word) {
            out = static_cast<EventType>(i);
            return true;
        }
    return false;
}

DTDSendAnalytics::Value CustomValue(const std::string& text) {
    // The kinds the script knows; dates have no place on this channel and are left out.
    return std::visit(
        [](const auto& v) -> DTDSendAnalytics::Value {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_constructible_v<DTDSendAnalytics::Value, T> &&
                          !std::is_same_v<T, std::monostate>)
                return v;
            else
                return std::monostate{};
        },
        TypedValue(text));
}

// Words are read left to right: the first word and the one after each "+" name an event type, the
// others are name=value for the latest node. So "2 a=1 + 3 b=2" makes root 2 with a=1 and child 3
// with b=2.
std::string RunTree(const std::vector<std::string>& words) {
    AnalyticsController::NodePtr root;
    AnalyticsController::NodePtr node;
    bool expectType = true;
    for (const std::string& word : words) {
        if (word == "+") {
            expectType = true;
            continue;
        }
        if (expectType) {
            EventType type{};
            if (!ParseEventType(word, type)) return "unknown event type '" + word + "'";
            // Later nodes hang from the root, not from the node before them, so the tree is never
            // deeper than two levels.
            node = root ? AnalyticsController::AddChildNode(root, type)
                        : AnalyticsController::CreateNewTree(type);
            if (!root) root = node;
            expectType = false;
            continue;
        }
        // The split is at the first '=', so "a=b=c" sets a to "b=c".
        const auto eq = word.find('=');
        AnalyticsController::AddOrSetParameter(node, word.substr(0, eq), word.substr(eq + 1));
    }
    if (!AnalyticsController::instance) return "there is no analytics controller";
    AnalyticsController::LogEventTree(root, true);
    return {};
}

}  // namespace

std::string RunAnalyticsCommand(const ScriptCommand& c) {
    if (c.text == "tree") return RunTree(c.args);
    if (c.text == "switches") {
        // The switch record goes to the sender as the experience controller hands it over.
        DTDAnalyticsConfig* config = GameAssets::DTDAnalytics();
        // The sender gets the config even when no record is given or the record is then refused.
        DTDSendAnalytics::SetAnalytics(config);
        if (!c.value.empty() && !config->Deserialize(c.value)) return "the switch record was refused";
        return {};
    }
    // The first argument is the event's name, so it must be present and parameters start at the
    // second.
    DTDSendAnalytics::Parameters parameters;
    for (auto it = c.args.begin() + 1; it != c.args.end(); ++it) {
        const auto eq = it->find('=');
        parameters.emplace_back(it->substr(0, eq), CustomValue(it->substr(eq + 1)));
    }
    DTDSendAnalytics::SendAnalytics(c.args[0], parameters);
    return {};
}

nlohmann::json DumpCustomAnalytics() {
    const auto st = engine::DTDAnalytics::Snapshot();
    nlohmann::json recent = nlohmann::json::array();
    // Each line is parsed back so that it nests as JSON instead of appearing as a quoted string.
    for (const auto& r : st.recent) recent.push_back(nlohmann::json::parse(engine::DTDAnalytics::LineOf(*r)));
    const DTDAnalyticsConfig* config = DTDSendAnalytics::analyticsConfig();
    // Stays null while the sender has no config, which tells "never set" from a config with
    // everything off.
    nlohmann::json switches = nullptr;
    if (config) switches = nlohmann::json::parse(DTDAnalyticsConfig::Serialize(config->Data()));
    return {{"recent", recent},      {"taken", st.taken},
            {"written", st.written}, {"writeFailures", st.writeFailures},
            {"userId", st.userId},   {"universal", DTDSendAnalytics::UniversalParameterNames()},
            {"switches", switches}};
}

nlohmann::json DumpEventTrees() {
    return {{"pool", AnalyticsController::PoolCount()},
            {"liveTrees", AnalyticsController::LiveTreeCount()},
            {"pending", AnalyticsController::PendingRequests()},
            {"nodesConstructed", AnalyticsController::NodesConstructed()},
            {"universal", AnalyticsController::UniversalParameterNames()},
            {"controller", static_cast<bool>(AnalyticsController::instance)}};
}

}  // namespace tolvanne::host
