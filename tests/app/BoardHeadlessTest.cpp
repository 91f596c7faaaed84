// The board model and the wallet end to end: the commands change the board and the wallet as the
// dumps show, a cell off the board stops the script, the pause and resume lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "HeadlessRunSupport.h"
#include "app/host/GameHost.h"
#include "app/host/HeadlessHost.h"
#include "app/script/HostScript.h"

using namespace tolvanne::host;

namespace {

using hosttest::DataDir;
using hosttest::LogOf;

// Counts cells and not areas, so a part of an area that lies off the board adds nothing.
int Blocked(const nlohmann::json& board) {
    int n = 0;
    for (const auto& cell : board["cells"]) n += cell["blocked"].get<bool>() ? 1 : 0;
    return n;
}

}  // namespace

// One run gives five dumps in script order: the board empty, changed and partly restored, then the
// wallet before and after its commands. The log and the analytics file are read once the run is
// over.
TEST(BoardHeadlessDeathTest, CommandsChangeTheBoardAndTheWallet) {
    DataDir dir;
    const auto dumps = hosttest::RunHeadlessGame(dir,
                                                 "frames 3\n"
                                                 "privacy-popup accept\n"
                                                 "wait 5\n" +
                                                     hosttest::EmptyStartingBoardScript() +
                                                     "analytics switches\n"
                                                     "dump board\n"
                                                     "board-spawn 1 2 3 4\n"
                                                     "board-block 0 0 2 2\n"
                                                     "board-block 5 7 4 4\n"
                                                     "dump board\n"
                                                     "board-remove 3 4 Debug\n"
                                                     "board-unblock-next\n"
                                                     "dump board\n"
                                                     "dump wallet\n"
                                                     "wallet-add Coins 50 script\n"
                                                     "wallet-subtract Gems 1000 script\n"
                                                     "wallet-infinity 600\n"
                                                     "dump wallet\n"
                                                     "background 30\n");
    ASSERT_EQ(dumps.size(), 5u);
    const auto& fresh = dumps[0]["board"];
    EXPECT_EQ(fresh["width"], 7);
    EXPECT_EQ(fresh["height"], 9);
    ASSERT_EQ(fresh["cells"].size(), 63u);
    EXPECT_EQ(fresh["emptyCells"], 63);
    // Cells are stored row by row, index = y * 7 + x, so (4, 4) is 4 * 7 + 4 = 32.
    EXPECT_EQ(fresh["cells"][32]["x"], 4);
    EXPECT_EQ(fresh["cells"][32]["y"], 4);
    EXPECT_EQ(fresh["storage"]["slots"].size(), 6u);
    EXPECT_EQ(fresh["storage"]["freePlaces"], 1);

    const auto& changed = dumps[1]["board"];
    // The item was spawned at (3, 4), so its index is 4 * 7 + 3 = 31; the first two numbers of the
    // command are its tree and level.
    const auto& spawned = changed["cells"][31];
    EXPECT_EQ(spawned["index"], 31);
    EXPECT_EQ(spawned["tree"], 1);
    EXPECT_EQ(spawned["level"], 2);
    EXPECT_GT(spawned["itemId"].get<int>(), 0);
    EXPECT_EQ(spawned["slotState"], "Unlocked");
    EXPECT_EQ(spawned["flags"], nlohmann::json::parse(R"(["initialized","mergeable"])"));
    // The area at (5, 7) is 4 by 4, but only columns 5 and 6 and rows 7 and 8 exist, which leaves
    // 4 cells. The list of areas below still keeps its full size.
    EXPECT_EQ(Blocked(changed), 4 + 4);  // the second area only where it lies on the board
    EXPECT_EQ(
        changed["blockedAreas"],
        nlohmann::json::parse(R"([{"x":0,"y":0,"width":2,"height":2},{"x":5,"y":7,"width":4,"height":4}])"));
    // One cell holds the spawned item and 8 are blocked, which leaves 54.
    EXPECT_EQ(changed["emptyCells"], 63 - 1 - 8);

    const auto& after = dumps[2]["board"];
    // An itemId of 0 marks an empty cell; real items have ids above 0.
    EXPECT_EQ(after["cells"][31]["itemId"], 0);
    // One area was lifted. Both covered 4 cells, so this count is the same whichever of them went
    // first.
    EXPECT_EQ(Blocked(after), 4);
    EXPECT_EQ(after["blockedAreas"].size(), 1u);

    const auto& before = dumps[3]["wallet"];
    const auto& wallet = dumps[4]["wallet"];
    // Compared with the earlier dump and not with a fixed sum, so the check does not depend on the
    // starting balance.
    EXPECT_EQ(wallet["coins"].get<long long>(), before["coins"].get<long long>() + 50);
    EXPECT_EQ(wallet["gems"], 0);  // a short subtraction empties the balance
    EXPECT_TRUE(wallet["infinityEnergyRunning"].get<bool>());
    EXPECT_FALSE(before["infinityEnergyRunning"].get<bool>());

    const std::string log = LogOf(dir);
    EXPECT_NE(log.find("reaches past the 7 x 9 board"), std::string::npos);
    EXPECT_NE(log.find("Game paused at "), std::string::npos);
    EXPECT_NE(log.find(", elapsed time 30"), std::string::npos);
    EXPECT_NE(log.find("[Economy] Subtracting more currency than the player has!"), std::string::npos);

    // The wallet's and the board's reports: the custom-event client's reports and events, and the
    // infinity-energy tree on the app-analytics channel.
    std::ifstream events(dir.path / "analytics.jsonl");
    std::vector<std::string> custom;
    std::vector<std::string> trees;
    // Each line of the file is one JSON event. Those on the custom channel are kept as "report
    // name", the others by name alone, because only the custom ones are read for a report here.
    for (std::string line; std::getline(events, line);) {
        const auto event = nlohmann::json::parse(line);
        const std::string name = event["name"];
        if (event["channel"] != "custom") {
            trees.push_back(name);
            continue;
        }
        custom.push_back(event["report"].get<std::string>() + " " + name);
        if (name != "currency_earned") continue;
        std::map<std::string, nlohmann::json> values;
        // The parameters come as a list of key and value pairs; the map allows lookup by name, and
        // a missing name reads as null, which fails the comparison instead of throwing.
        for (const auto& p : event["parameters"]) values[p["key"]] = p["value"];
        if (values["currency_name"] == "coins") {
            EXPECT_EQ(values["amount"], 50);
            // The event carries the balance from before the 50 coins were added, hence the
            // comparison with the earlier dump.
            EXPECT_EQ(values["currency_coin"], before["coins"]);  // the wallet's universal parameters
        }
    }
    for (const char* expected :
         {"customEvent cells_unlocked", "currentBalance currentBalance", "currencyAccrual currencyAccrual",
          "customEvent currency_earned", "customEvent infinite_energy"})
        EXPECT_NE(std::find(custom.begin(), custom.end(), expected), custom.end()) << expected;
    EXPECT_NE(std::find(trees.begin(), trees.end(), "infinity_energy"), trees.end());
}

// The first run changes the wallet after its dump and ends without a save command; the second, on
// the same folder, must still show the changes.
TEST(BoardHeadlessDeathTest, ANewWalletStartsFromTheSettingsAndARestartBringsItBack) {
    DataDir dir;
    const auto first = hosttest::RunHeadlessGame(
        dir,
        "frames 3\nprivacy-popup accept\nwait 5\ndump wallet\nwallet-add Coins 50 script\n"
        "wallet-add PetTicket 2 script\nwallet-infinity 600\nframes 2\n");
    ASSERT_EQ(first.size(), 1u);
    // The whole object is compared, so a field added to the wallet dump has to be added here too.
    EXPECT_EQ(first[0]["wallet"],
              nlohmann::json::parse(R"({"coins":100,"energy":100,"gems":25,"petTickets":3,"piggy":0,
        "infinityEnergyTime":0,"infinityEnergyRunning":false})"));
    const auto second = hosttest::RunHeadlessGame(dir, "frames 3\nwait 5\ndump wallet\n");
    ASSERT_EQ(second.size(), 1u);
    const auto& wallet = second[0]["wallet"];
    // 100 coins at the start plus 50; likewise the tickets are 3 + 2 = 5, and the untouched gems
    // stay at 25.
    EXPECT_EQ(wallet["coins"], 150);
    EXPECT_EQ(wallet["petTickets"], 5);
    EXPECT_EQ(wallet["gems"], 25);
    EXPECT_TRUE(wallet["infinityEnergyRunning"].get<bool>());
    // It was 0 in the new wallet, so anything above that comes from the grant of 600 in the first
    // run.
    EXPECT_GT(wallet["infinityEnergyTime"].get<long long>(), 0);
}

// The columns run from 0 to 6, so x = 7 is the first one off the board. The line parses well and
// fails only when it runs. The expected text is a regular expression, hence the escaped
// parentheses.
TEST(BoardHeadlessDeathTest, ACellOffTheBoardIsAScriptError) {
    hosttest::ExpectScriptStops(DataDir(), "wait 5\nboard-spawn 1 0 7 0\ndump board\n",
                                "line 2: the cell \\(7, 0\\) is not on the board");
}

TEST(BoardScriptTest, BoardAndWalletCommandsParse) {
    const auto ok = ParseScript(
        "board-spawn 1 2 3 4\nboard-remove 3 4 Debug\nboard-block -1 0 9 2\nboard-unblock-next\n"
        "wallet-add Coins 50 order reward\nwallet-subtract 9 -5 test\nwallet-infinity 600\ndump board\ndump "
        "wallet\n");
    ASSERT_TRUE(ok.errors.empty()) << ok.errors.front();
    ASSERT_EQ(ok.commands.size(), 9u);
    EXPECT_EQ(ok.commands[0].verb(), "board-spawn");
    EXPECT_EQ(ok.commands[0].numbers, (std::vector<long long>{1, 2, 3, 4}));
    EXPECT_EQ(ok.commands[1].text, "Debug");
    // The parser takes a negative corner, as it does not know the board's size; cells are checked
    // against the board only when the script runs.
    EXPECT_EQ(ok.commands[2].numbers, (std::vector<long long>{-1, 0, 9, 2}));
    EXPECT_EQ(ok.commands[4].text, "Coins");
    EXPECT_EQ(ok.commands[4].numbers, std::vector<long long>{50});
    // The reason is the rest of the line, so it may hold several words.
    EXPECT_EQ(ok.commands[4].value, "order reward");
    EXPECT_EQ(ok.commands[5].numbers, std::vector<long long>{-5});
    EXPECT_EQ(ok.commands[7].verb(), "dump board");
    EXPECT_EQ(ok.commands[8].verb(), "dump wallet");

    // Covers too few and too many arguments, words in place of numbers, and a fraction where a
    // whole number is needed. wallet-add Coins 5 fails because the reason is required.
    for (const char* bad : {"board-spawn 1 2 3", "board-spawn 1 2 3 x", "board-remove 1 2",
                            "board-block 1 2 3", "board-unblock-next 1", "wallet-add Coins 5",
                            "wallet-add Coins five test", "wallet-infinity", "wallet-infinity 1.5"})
        EXPECT_EQ(ParseScript(bad).errors.size(), 1u) << bad;
}
