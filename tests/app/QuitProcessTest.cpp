// How the game's process ends: a quit signal saves and exits as the game's own quit does, a quit
// with a platform request still held exits cleanly, and the publisher core is torn down at exit,
// its services last to first (the game's assets service among them). Each run is the built
// executable in a process of its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "app/GameProcess.h"
#include "app/HeadlessRunSupport.h"
#include "engine/io/PlayerPrefs.h"
#include "framework/save/SaveLoadManager.h"

namespace {

using hosttest::DataDir;
using hosttest::GameProcess;
using hosttest::LogOf;
using tolvanne::SaveLoadManager;

// 2027-03-01 12:00 UTC.
constexpr std::int64_t kNoon = 1'803'902'400;

std::string WriteScript(const DataDir& dir, const std::string& text) {
    std::filesystem::create_directories(dir.path);
    const auto file = dir.path / "run.script";
    std::ofstream(file) << text;
    return file.string();
}

GameProcess StartHeadless(const DataDir& dir, const std::string& script) {
    return GameProcess({"--headless", "--data-dir", dir.path.string(), "--script", WriteScript(dir, script)});
}

// The board's local record as the device snapshot holds it: its lastSave, or -1.
std::int64_t StoredLocalBoardSave(const DataDir& dir) {
    engine::PlayerPrefs::Close();
    engine::PlayerPrefs::Open(dir.path.string());
    const auto snapshot =
        SaveLoadManager::ReadSnapshot(engine::PlayerPrefs::GetString(SaveLoadManager::SAVE_KEY_PREFS));
    engine::PlayerPrefs::Close();
    if (!snapshot) return -1;
    for (const auto& m : snapshot->moduleSaveData) {
        if (m.moduleID != 100) continue;
        const auto record = nlohmann::json::parse(m.data, nullptr, false);
        if (record.is_object() && record.contains("lastSave")) return record["lastSave"].get<std::int64_t>();
    }
    return -1;
}

TEST(QuitProcessTest, AQuitSignalSavesAsAQuitDoesAndExitsWithZero) {
    for (const int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        DataDir dir("tolvanne-quit");
        // An hour on after the start: only a save made after that stamps this late. The dump says
        // the run is in its long wait, where the signal comes; nothing after the wait may run.
        GameProcess game =
            StartHeadless(dir, "set-clock " + std::to_string(kNoon) +
                                   "\nframes 3\nprivacy-popup accept\nwait 6\nset-clock " +
                                   std::to_string(kNoon + 3600) + "\ndump save\nwait 3600\ndump prefs\n");
        ASSERT_TRUE(game.started());
        ASSERT_NE(game.ReadLine().find("\"save\""), std::string::npos);
        game.Signal(sig);
        EXPECT_EQ(game.ReadLine(), "");  // the script stopped: no later dump
        const int status = game.Wait();
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_GE(StoredLocalBoardSave(dir), kNoon + 3600);
        EXPECT_NE(LogOf(dir).find("Deinitializing Core class of type 'Core'"), std::string::npos);
    }
}

TEST(QuitProcessTest, AQuitWithTheAdvertisingIdRequestHeldCancelsItAndExitsCleanly) {
    DataDir dir("tolvanne-quit");
    GameProcess game =
        StartHeadless(dir, "device ad-id hold\nframes 3\nprivacy-popup accept\nwait 2\nquit\n");
    ASSERT_TRUE(game.started());
    EXPECT_EQ(game.ReadLine(), "");
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(LogOf(dir).find("held advertising-id request(s) cancelled"), std::string::npos);
}

// The services named by the log's lines "PREFIX of type 'NAME'", in the log's order.
std::vector<std::string> ServicesOf(const std::string& log, const std::string& prefix) {
    std::vector<std::string> out;
    const std::string key = prefix + " of type '";
    for (auto at = log.find(key); at != std::string::npos; at = log.find(key, at + 1)) {
        const auto from = at + key.size();
        out.push_back(log.substr(from, log.find('\'', from) - from));
    }
    return out;
}

TEST(QuitProcessTest, TheCoreIsShutDownAtExitItsServicesLastToFirst) {
    DataDir dir("tolvanne-quit");
    GameProcess game = StartHeadless(dir, "frames 3\nprivacy-popup accept\nwait 6\nquit\n");
    ASSERT_TRUE(game.started());
    const int status = game.Wait();
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string log = LogOf(dir);
    const auto teardown = log.find("Deinitializing Core class of type 'Core'");
    ASSERT_NE(teardown, std::string::npos);
    auto started = ServicesOf(log.substr(0, teardown), "Initialize service");
    const auto stopped = ServicesOf(log.substr(teardown), "Deinitialize service");
    ASSERT_FALSE(started.empty());
    EXPECT_NE(std::find(stopped.begin(), stopped.end(), "AssetBundleService"), stopped.end());
    std::reverse(started.begin(), started.end());
    EXPECT_EQ(stopped, started);
}

}  // namespace
