// The board's rules end to end: taps, merges, a booster, a chest's unlock, energy regained over
// time and a pause longer than every running timer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "app/script/HostScript.h"

using namespace tolvanne::host;

namespace {

// Cells sit row by row in one flat array, so on a board 7 wide the cell (0, 8) is entry 56. The
// width comes from the dump itself. The result refers into the board passed in, which must outlive
// it, and x and y have to be on the board because a const array lookup checks no bounds.
const nlohmann::json& CellAt(const nlohmann::json& board, int x, int y) {
    return board["cells"][static_cast<std::size_t>(x + y * board["width"].get<int>())];
}

}  // namespace

TEST(BoardRulesHeadlessDeathTest, SpawnersChestsMergesBoostersAndEnergyPlay) {
    hosttest::DataDir dir;
    // A board-spawn line gives the item, its level and then the cell: "1 1 5 0" is item 1 at level
    // 1 on (5, 0). The whole script runs before the first check, and its dumps alternate: 0, 2 and
    // 4 are boards, 1, 3 and 5 the wallets taken right after them.
    const auto dumps = hosttest::RunHeadlessGame(dir,
                                                 "frames 3\n"
                                                 "privacy-popup accept\n"
                                                 "wait 5\n" +
                                                     hosttest::EmptyStartingBoardScript() +
                                                     "analytics switches\n"
                                                     "wallet-subtract Energy 10 script\n"
                                                     "board-spawn 14 0 3 3\n"
                                                     "board-spawn 13 0 0 8\n"
                                                     "board-spawn 1 0 0 0\n"
                                                     "board-spawn 1 0 1 0\n"
                                                     "board-spawn 1 1 5 0\n"
                                                     "board-spawn 18 1 6 0\n"
                                                     "board-tap 3 3\n"
                                                     "board-tap 3 3\n"
                                                     "board-drop 0 0 1 0\n"
                                                     "board-drop 6 0 5 0\n"
                                                     "board-unlock 0 8\n"
                                                     "dump board\n"
                                                     "dump wallet\n"
                                                     "wait 125\n"
                                                     "dump board\n"
                                                     "dump wallet\n"
                                                     "background 400\n"
                                                     "frames 3\n"
                                                     "board-tap 0 8\n"
                                                     "dump board\n"
                                                     "dump wallet\n");
    // Has to stop the test on failure, since the lines below index up to dumps[5].
    ASSERT_EQ(dumps.size(), 6u);
    const auto& played = dumps[0]["board"];
    // Two produced items beside the spawner, a charge used each, energy paid.
    const auto& spawner = CellAt(played, 3, 3);
    // Two taps take the spawner from six charges to four. The wait brings back the fifth and the
    // long pause the sixth.
    EXPECT_EQ(spawner["charges"], 4);
    EXPECT_NE(spawner["cooldownLeft"], nullptr);
    EXPECT_EQ(played["totalSpawnCount"], 2);
    EXPECT_NE(played["energyPeriodLeft"], nullptr);
    // The merge and the level-up booster.
    EXPECT_EQ(CellAt(played, 0, 0)["itemId"], 0);
    // Both items came in at level 0. The merge empties the cell the drag left and raises the item
    // on the target cell by one level.
    EXPECT_EQ(CellAt(played, 1, 0)["level"], 1);
    EXPECT_EQ(CellAt(played, 6, 0)["itemId"], 0);
    EXPECT_EQ(CellAt(played, 5, 0)["level"], 2);
    // The chest unlocks.
    const auto& chest = CellAt(played, 0, 8);
    EXPECT_NE(std::find(chest["flags"].begin(), chest["flags"].end(), "unlocking"), chest["flags"].end());
    // The tolerance of a second covers the time that passes between the unlock command and the
    // dump.
    EXPECT_NEAR(chest["unlockLeft"].get<double>(), 300.0, 1.0);
    // Kept as the baseline, so the later checks count energy gained and don't depend on the
    // starting balance.
    const long long energyAfterTaps = dumps[1]["wallet"]["energy"];

    // One regeneration period later: one energy back, one charge back.
    EXPECT_EQ(dumps[3]["wallet"]["energy"].get<long long>(), energyAfterTaps + 1);
    // The 125-second wait has to be long enough for one charge and too short for a second.
    EXPECT_EQ(CellAt(dumps[2]["board"], 3, 3)["charges"], 5);

    // Away longer than the chest's unlock and the charges: every timer caught up; the opened chest
    // produces.
    const auto& later = dumps[4]["board"];
    EXPECT_EQ(CellAt(later, 3, 3)["charges"], 6);
    // The chest is tapped after the pause and before this dump, so the count already includes that
    // tap.
    EXPECT_EQ(CellAt(later, 0, 8)["uses"], 3);
    // A lower bound: the short wait gave one energy, so the 400 seconds away must add at least
    // three more.
    EXPECT_GE(dumps[5]["wallet"]["energy"].get<long long>(), energyAfterTaps + 4);

    std::ifstream events(dir.path / "analytics.jsonl");
    std::vector<std::string> names;
    // One JSON object per line. A malformed line, or one whose name is not a string, throws and
    // fails the test.
    for (std::string line; std::getline(events, line);) names.push_back(nlohmann::json::parse(line)["name"]);
    for (const char* expected : {"items_merged", "booster_used"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
}

TEST(BoardRulesScriptTest, RuleCommandsParse) {
    // Parsing alone is tested here; no game is started.
    const auto ok = ParseScript(
        "board-tap 1 2\nboard-drop 0 0 1 0\nboard-move 1 1 2 2\nboard-unlock 3 3\nboard-force-unlock 3 3 25\n"
        "board-force-recharge 4 4\nboard-pop 5 5 ad\nboard-pop 5 5 gems\nmeta-quests 7\n");
    // The streamed front() is evaluated only when the assertion fails, so it is not called on an
    // empty list.
    ASSERT_TRUE(ok.errors.empty()) << ok.errors.front();
    ASSERT_EQ(ok.commands.size(), 9u);
    const std::vector<std::string_view> verbs = {"board-tap",    "board-drop",         "board-move",
                                                 "board-unlock", "board-force-unlock", "board-force-recharge",
                                                 "board-pop",    "board-pop",          "meta-quests"};
    for (std::size_t i = 0; i < verbs.size(); ++i) EXPECT_EQ(ok.commands[i].verb(), verbs[i]) << i;
    EXPECT_EQ(ok.commands[1].numbers, (std::vector<long long>{0, 0, 1, 0}));
    EXPECT_EQ(ok.commands[4].numbers, (std::vector<long long>{3, 3, 25}));
    // A trailing word is kept in text, apart from the numbers.
    EXPECT_EQ(ok.commands[6].text, "ad");
    EXPECT_EQ(ok.commands[8].numbers, std::vector<long long>{7});
    // Each script is a single line with one mistake: too few arguments, one too many, a word where
    // a number belongs or an unknown payment. The count must be exactly one, so reporting the same
    // line twice fails as well.
    for (const char* bad : {"board-tap 1", "board-drop 1 2 3", "board-move 1 2 3 x", "board-force-unlock 1 2",
                            "board-pop 1 2", "board-pop 1 2 coins", "meta-quests", "board-unlock 1 2 3"})
        EXPECT_EQ(ParseScript(bad).errors.size(), 1u) << bad;
}
