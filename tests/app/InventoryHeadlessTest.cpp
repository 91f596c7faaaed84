// Rewards, the reward inventory and experience end to end: pay-outs into the wallet and the
// inventory, the developer keys, experience and the player level on both analytics channels, and
// both surviving a restart.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "app/script/HostScript.h"

using namespace tolvanne::host;

namespace {

// Reads the log again from disk on each call and keeps the file's order, so the result covers what
// has been written up to that moment, over both runs of the game. A missing file gives an empty
// list; a line that is not JSON throws.
std::vector<nlohmann::json> CustomEvents(const hosttest::DataDir& dir, const std::string& name) {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.path / "analytics.jsonl");
    for (std::string l; std::getline(in, l);) {
        auto line = nlohmann::json::parse(l);
        if (line["channel"] == "custom" && line["name"] == name) out.push_back(std::move(line));
    }
    return out;
}

// Custom events hold their parameters as an array of key and value pairs, so this is a linear
// search and the first match wins. A missing key gives null, which makes a comparison with the
// expected value fail instead of throwing.
nlohmann::json Parameter(const nlohmann::json& event, const std::string& key) {
    for (const auto& p : event["parameters"])
        if (p["key"] == key) return p["value"];
    return nullptr;
}

// Pairs are written in the order of the dump, the newest item first. Starting from an explicit
// array makes an empty list compare equal to [] and not to null.
nlohmann::json Items(std::initializer_list<std::pair<int, int>> fromTop) {
    nlohmann::json out = nlohmann::json::array();
    for (auto [x, y] : fromTop) out.push_back({{"x", x}, {"y", y}});
    return out;
}

}  // namespace

// One script plays everything in order, so the indexes below follow its dump lines: 0 level, 1 and
// 2 wallet, 3 and 4 inventory, 5 level. A dump added in between shifts all the later ones.
TEST(InventoryHeadlessDeathTest, RewardsKeysAndExperienceReachTheirPlacesAndSurviveARestart) {
    hosttest::DataDir dir("tolvanne-inventory");
    const auto dumps = hosttest::RunHeadlessGame(dir,
                                                 "privacy-popup accept\n"
                                                 "wait 5\n"
                                                 "dump level\n"
                                                 "dump wallet\n"
                                                 "reward currency Coins 40 task\n"
                                                 "reward item 12 2 2 task\n"
                                                 "reward item 5 0 1 offer\n"
                                                 "reward item 99 0 1 offer\n"  // no such tree: dropped
                                                 "dump wallet\n"
                                                 "dump inventory\n"
                                                 "key Q\n"
                                                 "key W\n"
                                                 "key B\n"
                                                 "inventory-pop\n"
                                                 "meta-building-levels 4\n"
                                                 "xp-add 30\n"
                                                 "xp-wait 12\n"
                                                 "analytics custom probe\n"
                                                 "analytics tree task order_id=1\n"
                                                 "frames 2\n"
                                                 "dump inventory\n"
                                                 "dump level\n"
                                                 "wait 5\n");
    ASSERT_EQ(dumps.size(), 6u);
    const auto& fresh = dumps[0]["level"];
    EXPECT_EQ(fresh["level"], 1);
    EXPECT_EQ(fresh["total"], 0);
    EXPECT_EQ(fresh["latest"]["nextLevelExperienceAmount"], 1);
    // Compared with the balance dumped just before the rewards, so the test does not depend on how
    // many coins a new player starts with.
    EXPECT_EQ(dumps[2]["wallet"]["coins"].get<long long>(),
              dumps[1]["wallet"]["coins"].get<long long>() + 40);
    // The last reward lies on top: (5, 0) came after the two (12, 2) that a count of 2 gives, and
    // tree 99 left no entry.
    EXPECT_EQ(dumps[3]["inventory"]["items"], Items({{5, 0}, {12, 2}, {12, 2}}));
    // Q pushed (12, 2), W (9, 0), B (12, 0); the pop took B's chest. The level-up to 5 then pushed
    // that level's rewards (9, 1), (11, 1) and the chest (12, 1).
    EXPECT_EQ(dumps[4]["inventory"]["items"],
              Items({{12, 1}, {11, 1}, {9, 1}, {9, 0}, {12, 2}, {5, 0}, {12, 2}, {12, 2}}));
    EXPECT_FALSE(dumps[4]["inventory"]["locked"].get<bool>());
    const auto& played = dumps[5]["level"];
    EXPECT_EQ(played["level"], 5);
    EXPECT_EQ(played["total"], 30);
    // The 12 from xp-wait are held apart from the total, which counts only the 30 of xp-add.
    EXPECT_EQ(played["pending"], 12);
    EXPECT_TRUE(played["latest"]["newLevelAchieved"].get<bool>());
    EXPECT_EQ(played["latest"]["currentLevel"], 5);

    // The default switches report received chests with their source and each load's login; every
    // custom event and event tree carries the player level.
    std::vector<std::string> methods;
    // A chest event without a method would give null here, and turning null into a string throws,
    // so the test fails at this point.
    for (const auto& event : CustomEvents(dir, "chest_received"))
        methods.push_back(Parameter(event, "method"));
    // One event for each item of tree 12, in the order received: two from the task reward, one
    // each from keys Q and B, and (12, 1) from the level-up. The items of trees 5, 9 and 11 report
    // nothing, and neither does the pop.
    EXPECT_EQ(methods, (std::vector<std::string>{"task", "task", "debug", "debug", "level_up"}));
    const auto logins = CustomEvents(dir, "login");
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(Parameter(logins[0], "device"), "Desktop");
    // The login was reported before xp-add ran, so it carries level 1, while the probe sent
    // afterwards carries 5.
    EXPECT_EQ(Parameter(logins[0], "player_level"), 1);
    const auto probes = CustomEvents(dir, "probe");
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_EQ(Parameter(probes[0], "player_level"), 5);
    std::ifstream in(dir.path / "analytics.jsonl");
    // Counted because the check inside the loop would pass unnoticed if no tree had been written.
    int trees = 0;
    for (std::string l; std::getline(in, l);) {
        const auto line = nlohmann::json::parse(l);
        if (line["channel"] != "analytics" || line["name"] != "task") continue;
        ++trees;
        // On this channel the parameters are an object keyed by name and the level is text, unlike
        // the array and the number of the custom events.
        EXPECT_EQ(line["parameters"]["player_level"]["value"], "5");
    }
    EXPECT_EQ(trees, 1);

    // The same data directory is used again, so whatever this run shows was saved by the first
    // one.
    const auto again = hosttest::RunHeadlessGame(dir,
                                                 "wait 5\n"
                                                 "dump inventory\n"
                                                 "dump level\n");
    ASSERT_EQ(again.size(), 2u);
    // Equality with the last dump also shows that loading level 5 does not pay its rewards a
    // second time.
    EXPECT_EQ(again[0]["inventory"]["items"], dumps[4]["inventory"]["items"]);
    const auto& loaded = again[1]["level"];
    EXPECT_EQ(loaded["total"], 30);
    EXPECT_EQ(loaded["pending"], 12);
    // The saved pending amount comes back as the missing experience of the latest result, with no
    // new level announced.
    EXPECT_EQ(loaded["latest"]["missingExp"], 12);
    EXPECT_FALSE(loaded["latest"]["newLevelAchieved"].get<bool>());
    // The log is continued across runs: one login from the first load and one from this one.
    EXPECT_EQ(CustomEvents(dir, "login").size(), 2u);
}

// Checks the parser alone, without running the game.
TEST(InventoryScriptTest, RewardInventoryAndExperienceCommandsParse) {
    const auto ok = ParseScript(
        "reward currency Coins 25 daily goodies\nreward item 12 3 2 task\ninventory-pop\nxp-add 40\n"
        "xp-wait -5\nmeta-building-levels 3\ndump inventory\ndump level\n");
    ASSERT_TRUE(ok.errors.empty()) << ok.errors.front();
    // Must stop the test on a mismatch, since the loop and the checks below index the commands
    // directly.
    ASSERT_EQ(ok.commands.size(), 8u);
    const std::vector<std::string_view> verbs = {"reward",         "reward",    "inventory-pop",
                                                 "xp-add",         "xp-wait",   "meta-building-levels",
                                                 "dump inventory", "dump level"};
    for (std::size_t i = 0; i < verbs.size(); ++i) EXPECT_EQ(ok.commands[i].verb(), verbs[i]) << i;
    // The kind of reward goes into text, the currency's name into args and the amount into
    // numbers.
    EXPECT_EQ(ok.commands[0].text, "currency");
    EXPECT_EQ(ok.commands[0].args, std::vector<std::string>{"Coins"});
    EXPECT_EQ(ok.commands[0].numbers, std::vector<long long>{25});
    // The source is the rest of the line, so it may contain spaces.
    EXPECT_EQ(ok.commands[0].value, "daily goodies");
    EXPECT_EQ(ok.commands[1].text, "item");
    EXPECT_EQ(ok.commands[1].numbers, (std::vector<long long>{12, 3, 2}));
    EXPECT_EQ(ok.commands[1].value, "task");
    // The parser accepts a negative amount.
    EXPECT_EQ(ok.commands[4].numbers, std::vector<long long>{-5});
    // Each line breaks one rule and must give exactly one error: no source, a number too few, an
    // unknown kind, a word in place of a number, an argument too many, or none where one is
    // needed.
    for (const char* bad :
         {"reward currency Coins 25", "reward item 12 3 task", "reward gem 5 task", "reward item 12 x 1 task",
          "inventory-pop 1", "xp-add", "xp-wait 3 4", "meta-building-levels many"})
        EXPECT_EQ(ParseScript(bad).errors.size(), 1u) << bad;
}
