// Both analytics channels end to end: event trees carry the player id and the date, custom events
// carry the universal parameters under the switches, and the remote values come from the backend
// while it answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

using hosttest::DataDir;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;

namespace {

std::vector<nlohmann::json> EventLines(const DataDir& dir) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.path / "analytics.jsonl");
    for (std::string l; std::getline(in, l);) out.push_back(nlohmann::json::parse(l));
    return out;
}

std::string Text(const nlohmann::json& customParameters, const std::string& key) {
    for (const auto& p : customParameters)
        if (p["key"] == key)
            return p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump();
    return "<missing>";
}

TEST(AnalyticsHeadlessDeathTest,
     TreesCarryTheIdAndDateAndCustomEventsTheUniversalParametersUnderTheSwitches) {
    DataDir dir("tolvanne-analytics");
    const auto dumps = RunHeadlessGame(dir,
                                       // No switches yet: the game scene's experience
                                       // controller hands them over.
                                       "analytics custom login device=early\n"
                                       "privacy-popup accept\n"
                                       "wait 3\n"
                                       "analytics tree task order_id=7 + gameplay_merge item_id=a\n"
                                       "analytics switches\n"
                                       "analytics custom login device=pc n=5\n"
                                       "analytics switches {\"custom\":false,\"ads\":true}\n"
                                       "analytics custom login device=gated\n"
                                       "analytics custom ad ad_type=rv\n"
                                       "frames 2\n"
                                       "dump backend\n"
                                       "dump analytics\n");
    ASSERT_EQ(dumps.size(), 2u);
    const std::string player = dumps[0]["backend"]["playerId"];
    ASSERT_EQ(player.size(), 16u);

    std::vector<std::string> trees;
    std::vector<nlohmann::json> custom;
    for (const auto& l : EventLines(dir)) {
        if (l["channel"] == "analytics" && (l["name"] == "task" || l["name"] == "gameplay_merge")) {
            trees.push_back(l["name"]);
            EXPECT_EQ(l["parameters"]["id"]["value"], player);
            EXPECT_FALSE(l["parameters"]["date"]["value"].get<std::string>().empty());
        }
        // The new player's wallet reports its starting balances and the experience its level on
        // the same channel.
        if (l["channel"] == "custom" && l["report"] != "currentBalance" && l["report"] != "currentLevel")
            custom.push_back(l);
    }
    EXPECT_EQ(trees, (std::vector<std::string>{"task", "gameplay_merge"}));
    // The user id, the experience's login at its load, the switched-on login, the ad.
    ASSERT_EQ(custom.size(), 4u);
    EXPECT_EQ(custom[0]["report"], "setUserId");
    EXPECT_EQ(Text(custom[0]["parameters"], "userId"), player);
    EXPECT_EQ(custom[1]["name"], "login");
    EXPECT_EQ(Text(custom[1]["parameters"], "device"), "Desktop");
    EXPECT_EQ(custom[2]["name"], "login");
    EXPECT_EQ(custom[2]["userId"], player);
    const auto& p = custom[2]["parameters"];
    ASSERT_EQ(p.size(), 16u);
    EXPECT_EQ(p[0]["value"], player);
    EXPECT_EQ(p[1]["type"], "long");
    // The player level, the play-day counter's four, the wallet's balances and the meta map's
    // furthest map, in their registration order.
    std::vector<std::string> keys;
    for (const auto& one : p) keys.push_back(one["key"]);
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "player_id", "timestamp", "player_level", "play_days", "play_session_count", "map_id",
                        "currency_coin", "currency_energy", "currency_gem", "currency_tickets", "task_count",
                        "merge_count", "app_version", "platform", "device", "n"}));
    EXPECT_EQ(p[2]["value"], 1);
    EXPECT_EQ(p[5]["value"], 0);
    EXPECT_EQ(p[9]["type"], "long");
    EXPECT_EQ(p[11]["type"], "long");
    EXPECT_EQ(p[13]["value"], "Android");
    EXPECT_EQ(Text(p, "device"), "pc");
    EXPECT_EQ(p[15]["type"], "long");
    EXPECT_EQ(custom[3]["name"], "ad");

    const auto& dumped = dumps[1]["analytics"];
    EXPECT_EQ(dumped["custom"]["userId"], player);
    EXPECT_EQ(dumped["custom"]["taken"], 4 + 4 + 1);  // and the four starting balances and the level
    EXPECT_FALSE(dumped["custom"]["switches"]["custom"].get<bool>());
    EXPECT_EQ(dumped["trees"]["universal"],
              (std::vector<std::string>{"id", "date", "no_of_quests_passed", "player_level", "play_days"}));
    // The wallet's, the orders', the tutorial's, the board analytics' five, the out-of-energy
    // popup's own, the meta map's level-up tree and the building quests' completion tree; nobody
    // holds the script's tree.
    EXPECT_EQ(dumped["trees"]["liveTrees"], 11);

    const std::string log = LogOf(dir);
    EXPECT_NE(log.find("<color=orange>[Analytics]: </color>{eventName :: task }"), std::string::npos);
    EXPECT_NE(log.find("Event login dropped"), std::string::npos);
}

TEST(AnalyticsHeadlessDeathTest, RemoteValuesComeFromTheBackendWhileItAnswers) {
    DataDir dir("tolvanne-analytics");
    const auto dumps = RunHeadlessGame(dir,
                                       "privacy-popup accept\n"
                                       "wait 3\n"
                                       "backend remote-config energy_config {\"maxEnergy\":7}\n"
                                       "remote-config fetch\n"
                                       "wait 1\n"
                                       "dump remote-config\n"
                                       "backend offline on\n"
                                       "remote-config fetch\n"
                                       "wait 1\n"
                                       "dump remote-config\n");
    ASSERT_EQ(dumps.size(), 2u);
    EXPECT_EQ(dumps[0]["remoteConfig"]["served"]["energy_config"], "{\"maxEnergy\":7}");
    // Unreachable: the file's value stands.
    EXPECT_EQ(dumps[1]["remoteConfig"]["served"]["energy_config"],
              "{\"maxEnergy\":100,\"rechargeSeconds\":120}");
    EXPECT_NE(LogOf(dir).find("[RemoteConfig] The backend gave no remote values"), std::string::npos);
}

// The text with each run of digits as one '9': "12/28/2026 4:59:32 PM" reads "9/9/9 9:9:9 PM".
std::string Shape(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            out += c;
        else if (out.empty() || out.back() != '9')
            out += '9';
    return out;
}

TEST(AnalyticsHeadlessDeathTest, TheTreesDateIsWrittenInTheDevicesCulture) {
    // The locale's own culture; a tag without one takes its language's first; no locale, the
    // invariant culture.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"en-US", {"9/9/9 9:9:9 AM", "9/9/9 9:9:9 PM"}},
        {"de-AT", {"9.9.9 9:9:9"}},
        {"none", {"9/9/9 9:9:9"}},
    };
    for (const auto& [locale, shapes] : cases) {
        DataDir dir("tolvanne-culture");
        tolvanne::host::HostOptions options;
        options.locale = locale;
        RunHeadlessGame(dir, "privacy-popup accept\nwait 3\nanalytics tree task order_id=7\nframes 2\n",
                        options);
        std::string date = "<none>";
        for (const auto& l : EventLines(dir))
            if (l["channel"] == "analytics" && l["name"] == "task") date = l["parameters"]["date"]["value"];
        EXPECT_NE(std::find(shapes.begin(), shapes.end(), Shape(date)), shapes.end())
            << locale << ": " << date;
        EXPECT_EQ(
            LogOf(dir).find("[Device] No culture for the locale 'de-AT': numbers and dates use 'de-DE'.") !=
                std::string::npos,
            std::string(locale) == "de-AT")
            << locale;
    }
}

}  // namespace
