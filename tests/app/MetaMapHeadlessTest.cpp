// The meta map's progress end to end: a new player's state, building levels raised as paid quests
// raise them moving chains, batches and maps on and asking for a cloud save, the level-up that
// follows paying that level's rewards and reporting it, and the progress surviving a restart. The
// map layout is read from the game's own dump, so the test holds for whichever maps are loaded.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "app/script/HostScript.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/SaveLoadManager.h"

using namespace hosttest;

namespace {

const std::string kStarted = "frames 3\nprivacy-popup accept\nwait 4\n";

nlohmann::json Model(const nlohmann::json& meta) {
    return meta.is_null() ? nlohmann::json(nullptr) : meta["model"];
}

// The building's quest count, from the model dump.
int MaxLevel(const nlohmann::json& model, int map, int index) {
    for (const auto& b : model["buildings"])
        if (b["map"] == map && b["index"] == index) return b["maxLevel"].get<int>();
    return -1;
}

std::vector<nlohmann::json> Lines(const DataDir& dir, const std::string& channel, const std::string& name) {
    std::vector<nlohmann::json> out;
    for (auto& line : AnalyticsLinesOf(dir))
        if (line["channel"] == channel && line["name"] == name) out.push_back(std::move(line));
    return out;
}

nlohmann::json CustomParameter(const nlohmann::json& event, const std::string& key) {
    for (const auto& p : event["parameters"])
        if (p["key"] == key) return p["value"];
    return nullptr;
}

// The level-up rewards of reaching `level`, as the shipped settings list them (tree, level).
std::vector<std::pair<int, int>> RewardsOfLevel(int level) {
    std::ifstream in(TOLVANNE_GAMEPLAY_SETTINGS);
    const auto settings = nlohmann::json::parse(in);
    std::vector<std::pair<int, int>> out;
    const auto& rewards = settings["levelUpRewards"];
    if (level - 1 < 0 || level - 1 >= static_cast<int>(rewards.size())) return out;
    for (const auto& item : rewards[static_cast<std::size_t>(level - 1)]["rewards"])
        out.emplace_back(item["x"].get<int>(), item["y"].get<int>());
    return out;
}

}  // namespace

TEST(MetaMapHeadlessDeathTest, RaisedLevelsMoveTheMapOnPayTheLevelsRewardsAndSurviveARestart) {
    DataDir dir("tolvanne-meta");
    // A new player's state, and the layout the rest of the script is written for.
    const auto fresh = RunHeadlessGame(dir, "dump meta\n" + kStarted + "dump meta\n");
    const auto freshMeta = DumpsOf(fresh, "meta");
    ASSERT_EQ(freshMeta.size(), 2u);
    EXPECT_TRUE(freshMeta[0].is_null());  // before the game scene
    ASSERT_FALSE(freshMeta[1].is_null());
    // The view: a new player's map, the tutorial camera, dragging locked.
    const auto& view = freshMeta[1]["view"];
    ASSERT_FALSE(view.is_null());
    EXPECT_TRUE(view["placed"].get<bool>());
    EXPECT_EQ(view["furthestMap"], 0);
    EXPECT_FALSE(view["scrollingUnlocked"].get<bool>());
    const nlohmann::json start = Model(freshMeta[1]);
    ASSERT_GE(start["maps"].get<int>(), 1);
    EXPECT_EQ(start["map"], 0);
    EXPECT_EQ(start["batch"], 0);
    EXPECT_EQ(start["chains"], nlohmann::json::array({0}));
    EXPECT_EQ(start["playerLevel"], 1);
    EXPECT_EQ(start["totalQuestsDone"], 0);
    for (const auto& b : start["buildings"]) {
        EXPECT_EQ(b["level"], 0) << b;
        EXPECT_EQ(b["style"], 0) << b;
    }
    const int first = MaxLevel(start, 0, 0);
    ASSERT_GE(first, 2) << "map 0's first building needs two quests for this test";
    int buildingsOnMap0 = 0;
    for (const auto& b : start["buildings"]) buildingsOnMap0 += b["map"] == 0 ? 1 : 0;

    // Two quests of building 0 (player level 3), its level-up, then the rest of map 0.
    std::string script = kStarted +
                         "dump save\n"
                         "meta increment 0 0 2\n"
                         "dump save\n"
                         "dump meta\n"
                         "dump inventory\n"
                         "xp-add 5\n"
                         "dump inventory\n"
                         "dump level\n"
                         "dump attribution\n";
    if (first > 2) script += "meta increment 0 0 " + std::to_string(first - 2) + "\n";
    script += "dump meta\n";
    for (int b = 1; b < buildingsOnMap0; ++b)
        script +=
            "meta increment 0 " + std::to_string(b) + " " + std::to_string(MaxLevel(start, 0, b)) + "\n";
    script += "dump meta\nsave cloud\nwait 5\n";
    const auto played = RunHeadlessGame(dir, script);
    const auto saves = DumpsOf(played, "save");
    const auto meta = DumpsOf(played, "meta");
    const auto inventory = DumpsOf(played, "inventory");
    ASSERT_EQ(saves.size(), 2u);
    ASSERT_EQ(meta.size(), 3u);
    ASSERT_EQ(inventory.size(), 2u);

    // Each raised level asks for a cloud save: a new snapshot holding the record, its upload due.
    EXPECT_GT(saves[1]["snapshots"]["cloud"]["timestamp"].get<long long>(),
              saves[0]["snapshots"]["cloud"]["timestamp"].get<long long>());
    EXPECT_TRUE(saves[1]["snapshots"]["cloud"]["records"].contains("231"));
    EXPECT_TRUE(saves[1]["pending"]["upload"].get<bool>());

    const nlohmann::json two = Model(meta[0]);
    EXPECT_EQ(two["buildings"][0]["level"], 2);
    EXPECT_EQ(two["questsDone"][0]["done"], 2);
    EXPECT_EQ(two["sumOfBuildingsLevels"], 2);
    EXPECT_EQ(two["playerLevel"], 3);

    // The level-up: that level's rewards on the inventory (pushed in order, so the last on top),
    // the level tree and the custom event, and the attribution event of level 3.
    const auto rewards = RewardsOfLevel(3);
    ASSERT_FALSE(rewards.empty());
    const auto& before = inventory[0]["items"];
    const auto& after = inventory[1]["items"];
    ASSERT_EQ(after.size(), before.size() + rewards.size());
    for (std::size_t i = 0; i < rewards.size(); ++i) {
        const auto& item = after[rewards.size() - 1 - i];
        EXPECT_EQ(item["x"], rewards[i].first) << i;
        EXPECT_EQ(item["y"], rewards[i].second) << i;
    }
    EXPECT_EQ(DumpsOf(played, "level")[0]["level"], 3);
    const auto trees = Lines(dir, "analytics", "level_up");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0]["parameters"]["level_id"]["value"], "3");
    EXPECT_EQ(trees[0]["parameters"]["no_of_quests_passed"]["value"], "2");
    const auto custom = Lines(dir, "custom", "level_up");
    ASSERT_EQ(custom.size(), 1u);
    EXPECT_EQ(CustomParameter(custom[0], "building_id"), 0);
    const auto levelUps = Lines(dir, "custom", "levelUp");
    ASSERT_EQ(levelUps.size(), 1u);
    EXPECT_EQ(CustomParameter(levelUps[0], "level"), 3);
    const auto attribution = DumpsOf(played, "attribution");
    ASSERT_EQ(attribution.size(), 1u);
    ASSERT_EQ(attribution[0]["events"].size(), 1u);
    EXPECT_EQ(attribution[0]["events"][0]["name"], "level_3_reached");

    // Building 0 done: its chain has moved on (or the content has ended with it).
    const nlohmann::json done0 = Model(meta[1]);
    EXPECT_EQ(done0["buildings"][0]["level"], first);
    const auto& chains = done0["chains"];
    EXPECT_TRUE(done0["allMapsCompleted"].get<bool>() ||
                std::find(chains.begin(), chains.end(), 0) == chains.end())
        << done0;

    // Map 0 done: the next map's first batch, or the end of the content on the only map.
    const nlohmann::json mapDone = Model(meta[2]);
    EXPECT_EQ(mapDone["questsDone"][0]["done"], mapDone["questsDone"][0]["total"]);
    if (start["maps"].get<int>() > 1) {
        EXPECT_EQ(mapDone["map"], 1);
        EXPECT_EQ(mapDone["batch"], 0);
        EXPECT_FALSE(mapDone["allMapsCompleted"].get<bool>());
    } else {
        EXPECT_TRUE(mapDone["allMapsCompleted"].get<bool>());
    }
    EXPECT_EQ(mapDone["playerLevel"], mapDone["sumOfBuildingsLevels"].get<int>() + 1);

    // A restart on the same data folder reads the same progress back.
    const auto again = RunHeadlessGame(dir, kStarted + "dump meta\ndump level\n");
    const auto restarted = DumpsOf(again, "meta");
    ASSERT_EQ(restarted.size(), 1u);
    EXPECT_EQ(Model(restarted[0]), mapDone);
    // The map is rebuilt before the experience, whose loaded state carries the restored level.
    EXPECT_EQ(DumpsOf(again, "level").at(0)["latest"]["currentLevel"], mapDone["playerLevel"]);

    // A second device on the account (the same id, none of this one's preferences) downloads it.
    std::filesystem::remove(dir.path / "PlayerPrefs.db");
    for (const char* side : {"-wal", "-shm"})
        std::filesystem::remove(dir.path / (std::string("PlayerPrefs.db") + side));
    const auto second = DumpsOf(RunHeadlessGame(dir, kStarted + "wait 2\ndump meta\n"), "meta");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(Model(second[0]), mapDone);
}

TEST(MetaMapHeadlessDeathTest, AKillAfterARaisedLevelKeepsTheLevelWithItsQuestCount) {
    DataDir dir("tolvanne-meta-kill");
    RunAndKill(dir, kStarted + "meta increment 0 0 1\nframes 1\n");
    const auto meta = DumpsOf(RunHeadlessGame(dir, kStarted + "dump meta\n"), "meta");
    ASSERT_EQ(meta.size(), 1u);
    const nlohmann::json model = Model(meta[0]);
    EXPECT_EQ(model["buildings"][0]["level"], 1);
    EXPECT_EQ(model["questsDone"][0]["done"], 1);
    EXPECT_EQ(model["playerLevel"], 2);
}

namespace {

// A run whose script must stop at its last line with this message.
void ExpectStopped(const std::string& text, const std::string& message) {
    hosttest::ExpectScriptStops(DataDir("tolvanne-meta-stop"), text, message);
}

}  // namespace

TEST(MetaMapHeadlessDeathTest, IncrementsOutsideTheMapsOrBeforeTheGameSceneStopTheScript) {
    ExpectStopped("meta increment 0 0\n", "line 1: there is no meta map controller");
    ExpectStopped("meta-quests 3\n", "line 1: there is no meta map with quests");
    ExpectStopped("meta-building-levels 3\n", "line 1: there is no meta map with buildings");
    ExpectStopped(kStarted + "meta increment 99 0\n", "line 4: the meta map has no map 99");
    ExpectStopped(kStarted + "meta increment 0 99\n", "line 4: map 0 has no building 99");
    ExpectStopped(kStarted + "meta increment 0 0 1000\n", "line 4: map 0's building 0 has");
}

TEST(MetaMapScriptTest, IncrementTakesAMapABuildingAndACount) {
    using tolvanne::host::ParseScript;
    const auto ok = ParseScript("meta increment 0 1\nmeta increment 2 3 4\ndump meta\n");
    ASSERT_TRUE(ok.errors.empty()) << ok.errors.front();
    ASSERT_EQ(ok.commands.size(), 3u);
    EXPECT_EQ(ok.commands[0].verb(), "meta increment");
    EXPECT_EQ(ok.commands[0].numbers, (std::vector<long long>{0, 1, 1}));
    EXPECT_EQ(ok.commands[1].numbers, (std::vector<long long>{2, 3, 4}));
    EXPECT_EQ(ok.commands[2].verb(), "dump meta");
    for (const char* bad : {"meta increment", "meta increment 0", "meta increment 0 0 0",
                            "meta increment 0 0 1001", "meta increment 0 x", "meta increment 0 0 1 2"})
        EXPECT_EQ(ParseScript(bad).errors.size(), 1u) << bad;
}

TEST(MetaMapHeadlessDeathTest, AVersionThreeRecordPastTheLastMapIsUpgradedOntoTheLastMap) {
    using tolvanne::SaveLoadManager;
    DataDir dir("tolvanne-meta-upgrade");
    std::filesystem::create_directories(dir.path);
    // The backend holding none, the backup of the cloud snapshot with an older release's record.
    const std::string record =
        R"({"version":3,"buildingLevels":[1],"buildingStyles":[0],"completedQuestsCounter":[1],)"
        R"("currentQuestBatchIndex":0,"currentMapIndex":7,"currentQuestChains":[0],"adStyleWasBuy":[false],)"
        R"("gemStyleWasBuy":[false]})";
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.path.string());
    engine::PlayerPrefs::SetString(
        SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS,
        nlohmann::json{{"timestamp", 100}, {"moduleSaveData", {{{"moduleID", 231}, {"data", record}}}}}
            .dump());
    engine::PlayerPrefs::Close();

    const auto meta = DumpsOf(RunHeadlessGame(dir, kStarted + "dump meta\n"), "meta");
    EXPECT_NE(LogOf(dir).find(
                  "[SaveUpgrade] Starting save upgrade procedure for type MetaMapController :: version 3"),
              std::string::npos);
    ASSERT_EQ(meta.size(), 1u);
    const nlohmann::json model = Model(meta[0]);
    EXPECT_EQ(model["map"], model["maps"].get<int>() - 1);
    EXPECT_EQ(model["buildings"][0]["level"], 1);
    EXPECT_EQ(model["playerLevel"], 2);
}
