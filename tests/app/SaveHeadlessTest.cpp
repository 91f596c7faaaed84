// The save manager and the remote-configuration start-up end to end: the stage lines, the remote
// values on the configuration assets, the download and the rebuild, saves on the device and on the
// in-process backend, a kill right after a save request, the backup of a send that never landed,
// a second device on the same account, and account deletion.
#include <algorithm>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/HeadlessRunSupport.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/SaveLoadManager.h"

namespace {

using hosttest::DataDir;
using hosttest::FindDump;
using hosttest::LogOf;
using hosttest::RunAndKill;
using hosttest::RunHeadlessGame;
using tolvanne::SaveLoadManager;

// Sets preference keys in the data folder's store before a run.
void SeedPrefs(const DataDir& dir, const std::string& key, const std::string& value) {
    std::filesystem::create_directories(dir.path);
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.path.string());
    engine::PlayerPrefs::SetString(key, value);
    engine::PlayerPrefs::Close();
}

std::string ReadPref(const DataDir& dir, const std::string& key) {
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.path.string());
    std::string v = engine::PlayerPrefs::GetString(key);
    engine::PlayerPrefs::Close();
    return v;
}

TEST(SaveHeadlessDeathTest, StartUpAppliesRemoteValuesDownloadsRebuildsAndSaves) {
    DataDir dir("tolvanne-save");
    const auto lines = RunHeadlessGame(
        dir,
        "wait 6\ndump remote-config\ndump save\nsave local\nsave cloud\nframes 2\ndump save\ndump backend\n");
    const std::string log = LogOf(dir);
    size_t at = 0;
    for (const char* line :
         {"[IMPORTANT] Start loading stage: RemoteConfigInitializer | 1/5",
          "[IMPORTANT] Start loading stage: SaveLoadManager | 1/5", "[FirebaseRC::Playfab] Playfab done!",
          "[FirebaseRC::Core] Fetched!", "[FirebaseRC] Config value for key DevToolsConfig is",
          "[IMPORTANT] SUCCESS loading stage: 0 | 1/5", "[IMPORTANT] Start loading stage: SceneManager | 4/5",
          "New scene active, loading data!"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line;
    }
    const auto rc = FindDump(lines, "remoteConfig")["startup"];
    EXPECT_EQ(rc["provider"]["state"], "initialized");
    EXPECT_EQ(rc["provider"]["fetchCounter"], -1);
    EXPECT_NE(std::find(rc["provider"]["keys"].begin(), rc["provider"]["keys"].end(), "DevToolsConfig"),
              rc["provider"]["keys"].end());
    // Every configuration asset is listed; a served one took its remote value. The shipped developer
    // tools value has every switch off, which counts as no value: that asset keeps its own.
    ASSERT_EQ(rc["assets"].size(), 14u);
    EXPECT_EQ(rc["assets"][0]["configID"], "DevToolsConfig");
    EXPECT_EQ(rc["assets"][0]["initialized"], false);
    EXPECT_EQ(rc["assets"][0]["source"], "edited");
    EXPECT_EQ(rc["assets"][1]["configID"], "DTDAnalyticsConfig");
    EXPECT_EQ(rc["assets"][1]["initialized"], true);
    EXPECT_EQ(rc["assets"][1]["source"], "remote");

    const auto before = FindDump(lines, "save", 0);
    EXPECT_EQ(before["newPlayer"], true);
    EXPECT_EQ(before["saving"], "open");
    EXPECT_EQ(before["managers"], 2);
    const auto after = FindDump(lines, "save", 1);
    EXPECT_EQ(after["uploads"], 2);  // the new player's starting board, then the script's save
    EXPECT_TRUE(after["lastSaveTime"].is_number());
    EXPECT_TRUE(after["snapshots"]["stored"]["LOCAL_SAVE"].is_object());
    EXPECT_EQ(after["snapshots"]["stored"]["BACKUP_CLOUD_SAVE"]["timestamp"],
              after["snapshots"]["cloud"]["timestamp"]);
    const auto backend = FindDump(lines, "backend");
    ASSERT_EQ(backend["userData"].size(), 1u);
    EXPECT_EQ(backend["userData"][0]["key"], "SAVE");
}

TEST(SaveHeadlessDeathTest, BackupOfALostSendSurvivesAKillAndReachesASecondDevice) {
    DataDir dir("tolvanne-save");
    // Progress of a module this build does not have, in a backup whose send never landed.
    const std::string backup =
        R"({"timestamp":100,"moduleSaveData":[{"moduleID":5,"data":"{\"coins\":40}"}]})";
    SeedPrefs(dir, SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS, backup);
    RunAndKill(dir, "wait 6\nsave local\nsave cloud\nframes 1\n");
    EXPECT_NE(LogOf(dir).find(
                  "[SaveLoader] The backend holds no cloud snapshot; rebuilding from the backup cloud data"),
              std::string::npos);
    // The kill came a frame after the requests: both device snapshots are there, the record kept.
    const auto stored =
        SaveLoadManager::ReadSnapshot(ReadPref(dir, SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS));
    ASSERT_TRUE(stored);
    EXPECT_GT(stored->timestamp, 100);
    // The unknown module's record is carried beside the game's own (the wallet, the board).
    const auto carried = std::find_if(stored->moduleSaveData.begin(), stored->moduleSaveData.end(),
                                      [](const auto& m) { return m.moduleID == 5; });
    ASSERT_NE(carried, stored->moduleSaveData.end());
    EXPECT_EQ(carried->data, "{\"coins\":40}");
    EXPECT_FALSE(ReadPref(dir, SaveLoadManager::SAVE_KEY_PREFS).empty());

    // A second device on the account: the same id, none of the first one's preferences.
    std::filesystem::remove(dir.path / "PlayerPrefs.db");
    for (const char* side : {"-wal", "-shm"})
        std::filesystem::remove(dir.path / (std::string("PlayerPrefs.db") + side));
    const auto lines = RunHeadlessGame(dir, "wait 6\ndump save\n");
    const auto save = FindDump(lines, "save");
    EXPECT_EQ(save["newPlayer"], false);
    EXPECT_EQ(save["snapshots"]["cloud"]["records"]["5"], 12);
    // A snapshot the first device sent during its run (its last send may have been cut by the kill).
    EXPECT_GT(save["snapshots"]["cloud"]["timestamp"].get<long long>(), 100);
    EXPECT_LE(save["snapshots"]["cloud"]["timestamp"].get<long long>(), stored->timestamp);
}

// The stamps the device snapshots hold: the cloud snapshot's own (the local one carries none) and
// the time fields of the play-day and board records in them.
std::vector<std::pair<std::string, std::int64_t>> StoredStamps(const DataDir& dir) {
    std::vector<std::pair<std::string, std::int64_t>> out;
    const auto read = [&](const char* key,
                          std::vector<std::tuple<std::int32_t, const char*, const char*>> fields) {
        const auto snapshot = SaveLoadManager::ReadSnapshot(ReadPref(dir, key));
        if (!snapshot) {
            ADD_FAILURE() << key << " does not read";
            return;
        }
        if (key == std::string(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS))
            out.emplace_back("cloud snapshot timestamp", snapshot->timestamp);
        for (const auto& [id, field, label] : fields) {
            const auto m = std::find_if(snapshot->moduleSaveData.begin(), snapshot->moduleSaveData.end(),
                                        [&id = id](const auto& d) { return d.moduleID == id; });
            const auto record = m == snapshot->moduleSaveData.end()
                                    ? nlohmann::json()
                                    : nlohmann::json::parse(m->data, nullptr, false);
            out.emplace_back(label, record.is_object() && record.contains(field)
                                        ? record[field].get<std::int64_t>()
                                        : std::int64_t{-1});
        }
    };
    read(SaveLoadManager::BACKUP_CLOUD_SAVE_KEY_PREFS,
         {{201, "lastDayDate", "play days lastDayDate"}, {101, "lastSave", "cloud board lastSave"}});
    read(SaveLoadManager::SAVE_KEY_PREFS, {{100, "lastSave", "local board lastSave"}});
    return out;
}

TEST(SaveHeadlessDeathTest, ARestartOnTheSameDayKeepsThePlayDaysAndTheClosingSaveStampsRealTime) {
    DataDir dir("tolvanne-save");
    // 2027-03-01 12:00 UTC; both runs stay within the day.
    const std::int64_t noon = 1'803'902'400;
    const std::string started = "frames 3\nprivacy-popup accept\nwait 6\n";
    // A cloud save first: its capture is where a new day would be counted.
    const std::string probe =
        "save cloud\nframes 2\ndump playdays\nanalytics switches\nanalytics custom probe\nframes 2\n";
    struct Run {
        std::int64_t clock;
        std::int32_t session;
    };
    for (const Run& run : {Run{noon, 0}, Run{noon + 600, 1}}) {
        SCOPED_TRACE(run.clock);
        const auto lines = RunHeadlessGame(
            dir, "set-clock " + std::to_string(run.clock) + "\n" + started + probe + "quit\n");
        const auto days = FindDump(lines, "playdays");
        ASSERT_TRUE(days.is_object());
        EXPECT_EQ(days["record"]["playDays"], 0);
        EXPECT_EQ(days["record"]["playSession"], run.session);
        // The closing save ran after the script: every stamp it stored is this run's time.
        for (const auto& [name, stamp] : StoredStamps(dir)) {
            EXPECT_GE(stamp, run.clock) << name;
            EXPECT_LT(stamp, run.clock + 120) << name;
        }
    }
    // The second run's custom event counted no new day either.
    std::vector<nlohmann::json> probes;
    for (const auto& l : hosttest::AnalyticsLinesOf(dir))
        if (l["channel"] == "custom" && l["name"] == "probe")
            for (const auto& p : l["parameters"])
                if (p["key"] == "play_days") probes.push_back(p["value"]);
    EXPECT_EQ(probes, (std::vector<nlohmann::json>{0, 0}));
}

TEST(SaveHeadlessDeathTest, AccountDeletionRemovesTheIdThePreferencesAndTheBackendAccount) {
    DataDir dir("tolvanne-save");
    const auto lines =
        RunHeadlessGame(dir,
                        "wait 6\nsave cloud\nframes 2\ndump backend\nsave delete-account\n"
                        "save local\nsave cloud\nwait 6\ndump save\ndump prefs\ndump backend\n");
    EXPECT_EQ(FindDump(lines, "backend", 0)["server"]["accounts"], 1);
    EXPECT_EQ(FindDump(lines, "save")["saving"], "blocked");
    EXPECT_EQ(FindDump(lines, "save")["uploads"], 2);  // the starting board's save and the script's
    EXPECT_TRUE(FindDump(lines, "prefs").empty());
    EXPECT_EQ(FindDump(lines, "backend", 1)["server"]["accounts"], 0);
    EXPECT_TRUE(FindDump(lines, "backend", 1)["userData"].empty());
    EXPECT_FALSE(std::filesystem::exists(dir.path.string() + "id.pfid"));
    EXPECT_NE(LogOf(dir).find("[SaveLoader] The backend deleted the player's data"), std::string::npos);
}

}  // namespace
