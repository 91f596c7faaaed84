// Records of an older release loaded through the save: the board's version-1 local and cloud
// records on the device are upgraded step by step while the game scene rebuilds the board.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "HeadlessRunSupport.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/SaveLoadManager.h"

namespace {

using hosttest::DataDir;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;
using tolvanne::SaveLoadManager;

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(TOLVANNE_UPGRADE_FIXTURES) + "/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return nlohmann::json::parse(text.str()).dump();
}

// A device snapshot holding one module record.
std::string Snapshot(int moduleId, const std::string& record) {
    return nlohmann::json{{"timestamp", 100},
                          {"moduleSaveData", {{{"moduleID", moduleId}, {"data", record}}}}}
        .dump();
}

const nlohmann::json* Cell(const nlohmann::json& board, int x, int y) {
    for (const auto& cell : board["cells"])
        if (cell["x"] == x && cell["y"] == y) return &cell;
    return nullptr;
}

TEST(SaveUpgradeHeadlessDeathTest, OlderBoardRecordsAreUpgradedWhileTheBoardIsRebuilt) {
    DataDir dir("tolvanne-upgrade");
    std::filesystem::create_directories(dir.path);
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.path.string());
    // The board's local record (module 100) and, the backend holding none, the backup of its cloud
    // record (module 101), both as an older release wrote them.
    engine::PlayerPrefs::SetString(SaveLoadManager::SAVE_KEY_PREFS,
                                   Snapshot(100, Fixture("board-local-v1.json")));
    engine::PlayerPrefs::SetString(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS,
                                   Snapshot(101, Fixture("board-cloud-v1.json")));
    engine::PlayerPrefs::Close();

    const auto lines = RunHeadlessGame(dir, "wait 6\ndump board\n");
    const std::string log = LogOf(dir);
    std::size_t at = 0;
    for (const char* line :
         {"[SaveUpgrade] Starting save upgrade procedure for type GameplayController :: version 1",
          "[SaveUpgrade] Starting save upgrade procedure for type GameplayController :: version 2",
          "[SaveUpgrade] Starting save upgrade procedure for type GameplayController :: version 1"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
        ++at;
    }
    ASSERT_FALSE(lines.empty());
    const nlohmann::json& board = lines.back()["board"];
    // Neither record has a save stamp: the local cells win. The basket that was chest (12, 9) is
    // basket (22, 1) with its uses and charges refilled from the basket's template.
    const nlohmann::json* basket = Cell(board, 1, 0);
    ASSERT_NE(basket, nullptr);
    EXPECT_EQ((*basket)["tree"], 22);
    EXPECT_EQ((*basket)["level"], 1);
    EXPECT_EQ((*basket)["uses"], 4);
    const nlohmann::json* produce = Cell(board, 3, 0);
    ASSERT_NE(produce, nullptr);
    EXPECT_EQ((*produce)["tree"], 5);
    EXPECT_EQ((*produce)["level"], 2);
    // The stored timed chest (13, 5) is chain item (35, 0).
    const auto& slots = board["storage"]["slots"];
    ASSERT_FALSE(slots.empty());
    EXPECT_EQ(slots[0]["tree"], 35);
    EXPECT_EQ(slots[0]["level"], 0);
    EXPECT_EQ(board["storage"]["freePlaces"], 2);
    EXPECT_EQ(board["totalSpawnCount"], 42);
}

}  // namespace
