// The board's records end to end: a new player's starting board saved to the cloud at once, a
// restart hours later with the same items under new ids and the time caught up, a second device on
// the account getting the first one's board, and selling, storage and the merger through the script.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "app/script/HostScript.h"

using hosttest::BoardLayout;
using hosttest::DataDir;
using hosttest::FindDump;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;

namespace {

std::set<int> Ids(const nlohmann::json& board) {
    std::set<int> ids;
    for (const auto& cell : board["cells"])
        if (cell["itemId"].get<int>() > 0) ids.insert(cell["itemId"].get<int>());
    return ids;
}

// The board's record in the device's cloud snapshot (module 101), as written.
nlohmann::json CloudBoardRecord(const nlohmann::json& prefs) {
    if (!prefs.contains("BACKUP_CLOUD_SAVE")) return nullptr;
    const auto snapshot = nlohmann::json::parse(prefs["BACKUP_CLOUD_SAVE"].get<std::string>());
    for (const auto& module : snapshot["moduleSaveData"])
        if (module["moduleID"] == 101) return nlohmann::json::parse(module["data"].get<std::string>());
    return nullptr;
}

void RemovePrefs(const DataDir& dir) {
    for (const char* name : {"PlayerPrefs.db", "PlayerPrefs.db-wal", "PlayerPrefs.db-shm"})
        std::filesystem::remove(dir.path / name);
}

TEST(BoardRecordsHeadlessDeathTest, StartingBoardRestartAndASecondDevice) {
    DataDir dir("tolvanne-records");
    constexpr long long kStart = 1'800'000'000;
    const auto first = RunHeadlessGame(dir, "set-clock " + std::to_string(kStart) +
                                                "\nframes 3\nprivacy-popup accept\nwait 5\n"
                                                "dump board\ndump prefs\n"
                                                "board-tap 4 4\nboard-tap 4 4\nwait 1\n"
                                                "save cloud\nwait 5\ndump board\ndump wallet\n");
    const auto fresh = FindDump(first, "board");
    ASSERT_TRUE(fresh.is_object());
    const auto start = BoardLayout(fresh, true);
    std::set<std::string> states;
    for (const auto& cell : start)
        if (!cell.empty()) states.insert(cell.substr(cell.find(' ') + 1));
    EXPECT_EQ(states, (std::set<std::string>{"Unlocked", "Immovable", "Hidden"}));
    EXPECT_FALSE(fresh["blockedAreas"].empty());
    EXPECT_EQ(start[32], "0:0 Unlocked");  // the spawner the script taps

    // The cloud snapshot holds the starting board before any change.
    const auto record = CloudBoardRecord(FindDump(first, "prefs"));
    ASSERT_TRUE(record.is_object());
    EXPECT_EQ(record["version"], 2);
    EXPECT_EQ(record["blockedAreas"].size(), fresh["blockedAreas"].size());
    ASSERT_EQ(record["gridSlotDatas"].size(), 63u);
    EXPECT_EQ(record["gridSlotDatas"][32]["treeID"], 0);
    EXPECT_EQ(record["additionalStorage"].size(), 6u);

    const auto played = FindDump(first, "board", 1);
    const auto playedLayout = BoardLayout(played, true);
    EXPECT_EQ(played["cells"][32]["charges"].get<int>() + 2, fresh["cells"][32]["charges"].get<int>());
    const auto energyBefore = FindDump(first, "wallet")["energy"].get<int>();

    // Hours later on the same device: the same items under new ids, the charges and energy back.
    const auto second = RunHeadlessGame(dir, "set-clock " + std::to_string(kStart + 3 * 3600) +
                                                 "\nframes 3\nwait 5\ndump board\ndump wallet\n");
    const auto restarted = FindDump(second, "board");
    ASSERT_TRUE(restarted.is_object());
    EXPECT_EQ(BoardLayout(restarted, true), playedLayout);
    EXPECT_EQ(restarted["blockedAreas"], played["blockedAreas"]);
    for (int id : Ids(restarted)) EXPECT_EQ(Ids(played).count(id), 0u) << id;
    EXPECT_EQ(restarted["cells"][32]["charges"], fresh["cells"][32]["charges"]);
    EXPECT_GE(FindDump(second, "wallet")["energy"].get<int>(), std::min(energyBefore + 2, 100));

    // A second device on the account (the same id, no device snapshot): the cloud record's board.
    RemovePrefs(dir);
    const auto third = RunHeadlessGame(dir, "frames 3\nprivacy-popup accept\nwait 6\ndump board\n");
    const auto other = FindDump(third, "board");
    ASSERT_TRUE(other.is_object());
    EXPECT_EQ(BoardLayout(other, true), playedLayout);
    EXPECT_EQ(LogOf(dir).find("does not read"), std::string::npos);
}

TEST(BoardRecordsHeadlessDeathTest, SellUndoStorageAndTheMerger) {
    DataDir dir("tolvanne-transfers");
    const auto lines = RunHeadlessGame(dir,
                                       "frames 3\nprivacy-popup accept\nwait 5\nanalytics switches\n"
                                       "wallet-subtract Coins 100000 script\n"
                                       "board-spawn 1 2 4 6\nboard-spawn 1 0 5 6\nboard-spawn 1 0 6 6\n"
                                       "dump wallet\n"
                                       "board-sell 4 6\ndump wallet\ndump board\n"
                                       "wallet-subtract Coins 100000 script\nboard-undo\ndump board\n"
                                       "wallet-add Coins 500 script\nboard-undo\ndump board\ndump wallet\n"
                                       "storage-put 5 6\ndump board\n"
                                       "storage-add-slot\nstorage-put 4 6\nstorage-take 0\ndump board\n"
                                       "board-simulate\ndump board\n");
    const int coins = FindDump(lines, "wallet", 0)["coins"];
    const int price = FindDump(lines, "wallet", 1)["coins"].get<int>() - coins;
    EXPECT_GT(price, 0);
    const auto sold = FindDump(lines, "board", 0);
    EXPECT_EQ(sold["cells"][46]["itemId"], 0);
    EXPECT_EQ(sold["undoableSales"], 1);
    // Refused while the coins are spent; the sale stays undoable.
    EXPECT_EQ(FindDump(lines, "board", 1)["cells"][46]["itemId"], 0);
    EXPECT_EQ(FindDump(lines, "board", 1)["undoableSales"], 1);
    const auto undone = FindDump(lines, "board", 2);
    EXPECT_EQ(undone["cells"][46]["tree"], 1);
    EXPECT_EQ(undone["cells"][46]["level"], 2);
    EXPECT_EQ(undone["undoableSales"], 0);
    EXPECT_EQ(FindDump(lines, "wallet", 2)["coins"], 500 - price);

    const auto stored = FindDump(lines, "board", 3);
    EXPECT_EQ(stored["cells"][47]["itemId"], 0);
    EXPECT_EQ(stored["storage"]["itemsInStorage"], 1);
    EXPECT_EQ(stored["storage"]["slots"][0]["tree"], 1);
    const auto taken = FindDump(lines, "board", 4);
    EXPECT_EQ(taken["storage"]["itemsInStorage"], 1);
    EXPECT_EQ(taken["storage"]["slots"][0]["level"], 2);  // the later slot moved down
    EXPECT_EQ(taken["storage"]["slots"][1]["itemId"], 0);
    // Each item put into the storage is reported by the board, as the switches in the configuration
    // say (the board analytics' own reports of both moves carry a "vector" instead).
    std::ifstream events(dir.path / "analytics.jsonl");
    int toStorage = 0;
    for (std::string line; std::getline(events, line);)
        toStorage += nlohmann::json::parse(line)["name"] == "item_to_storage" &&
                             line.find("\"move_in\"") != std::string::npos
                         ? 1
                         : 0;
    EXPECT_EQ(toStorage, 2);
    EXPECT_NE(LogOf(dir).find("Merging "), std::string::npos);
    EXPECT_NE(LogOf(dir).find("Post merge: "), std::string::npos);
}

TEST(BoardRecordsScriptTest, TransferCommandsParse) {
    using tolvanne::host::ParseScript;
    const auto ok = ParseScript(
        "board-sell 1 2\nboard-undo\nstorage-put 3 4\nstorage-take 5\nstorage-add-slot\nboard-simulate\n");
    ASSERT_TRUE(ok.errors.empty()) << ok.errors.front();
    const std::vector<std::string_view> verbs = {"board-sell",   "board-undo",       "storage-put",
                                                 "storage-take", "storage-add-slot", "board-simulate"};
    ASSERT_EQ(ok.commands.size(), verbs.size());
    for (std::size_t i = 0; i < verbs.size(); ++i) EXPECT_EQ(ok.commands[i].verb(), verbs[i]) << i;
    EXPECT_EQ(ok.commands[0].numbers, (std::vector<long long>{1, 2}));
    EXPECT_EQ(ok.commands[3].numbers, std::vector<long long>{5});
    for (const char* bad : {"board-sell 1", "board-undo 1", "storage-put 1 x", "storage-take",
                            "storage-add-slot 2", "board-simulate now"})
        EXPECT_EQ(ParseScript(bad).errors.size(), 1u) << bad;
}

}  // namespace
