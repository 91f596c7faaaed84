// The headless host end to end: the game boots, loads into the game scene and answers dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/host/GameHost.h"
#include "app/host/HeadlessHost.h"
#include "engine/diag/Debug.h"
#include "engine/io/PlayerPrefs.h"

using namespace tolvanne::host;

namespace {

// The data folder of one run inside the test process. Declare it before the game and the host, so
// that it is destroyed after them: its destructor closes the preferences and deletes the folder.
// The object's address in the name keeps two live folders apart, and the constructor clears what
// an earlier process may have left under the same name.
struct TempDir {
    std::filesystem::path path;
    TempDir() {
        path = std::filesystem::temp_directory_path() /
               ("tolvanne-headless-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::remove_all(path);
    }
    ~TempDir() {
        engine::PlayerPrefs::Close();
        std::filesystem::remove_all(path);
    }
};

// Expects one JSON document per line; a malformed line makes the parser throw, which fails the
// test.
std::vector<nlohmann::json> Lines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
}

}  // namespace

TEST(HeadlessRun, LoadsIntoTheGameSceneAndDumps) {
    TempDir dir;
    HostOptions options;
    options.headless = true;
    options.dataDir = dir.path.string();
    // Declared ahead of the game so that the capture covers its boot.
    engine::LogCapture log;
    std::ostringstream out;
    {
        GameHost game(options, engine::Clock::Mode::Manual);
        std::string error;
        ASSERT_TRUE(game.Boot(&error)) << error;
        HeadlessHost host(game, out);
        const auto script = ParseScript(
            "frames 2\ndump scene\nprivacy-popup accept\nwait 5\ndump scene\ndump prefs\nquit\nframes 100\n");
        ASSERT_TRUE(script.errors.empty());
        ASSERT_TRUE(host.Run(script));
        // Two frames from the first command, one for the popup command and 300 for the five
        // seconds, which is 60 frames a second. The dumps add none.
        EXPECT_EQ(host.frames(), 2 + 1 + 300);  // nothing after quit
        EXPECT_EQ(game.failures(), 0);
    }
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    // Gives an empty name when no scene is active, which then fails the comparison with a readable
    // message.
    auto activeScene = [](const nlohmann::json& dump) {
        for (auto& s : dump["scenes"])
            if (s["active"].get<bool>()) return s["name"].get<std::string>();
        return std::string();
    };
    EXPECT_EQ(activeScene(lines[0]), "LoadingScene");
    // The dump runs in the state the two frames left, without advancing the game itself.
    EXPECT_EQ(lines[0]["frame"], 2);
    EXPECT_EQ(activeScene(lines[1]), "Game");
    EXPECT_TRUE(lines[2]["prefs"].is_object());
    EXPECT_TRUE(log.contains("[IMPORTANT] Start loading stage: AppleGameKitWrapper | 0/5"));
    EXPECT_TRUE(log.contains("[IMPORTANT] Start loading stage: SceneManager | 4/5"));
    EXPECT_TRUE(log.contains("Loading sequence finished"));
    EXPECT_TRUE(log.contains("'Core' initialization finished with success."));
    EXPECT_TRUE(std::filesystem::exists(dir.path / "Player.log"));
}

// A run leaves the process as it found it, as the gtest binary run whole needs: the next run in it
// starts its own core and reaches the game scene, and no worker thread is left.
TEST(HeadlessRun, EachRunInOneProcessStartsItsOwnCoreAndLeavesNoThread) {
    // Linux keeps one entry per live thread in this folder. The iterator can be walked only once,
    // so each call opens the folder anew.
    const auto threads = [] {
        const auto tasks = std::filesystem::directory_iterator("/proc/self/task");
        return std::distance(begin(tasks), end(tasks));
    };
    // Measured instead of assumed to be 1, because the process may already have other threads when
    // this test starts.
    const auto before = threads();
    // The second round is the real check: it gets a new folder and a new log capture, so the start
    // message found there cannot come from the first run.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        TempDir dir;
        HostOptions options;
        options.headless = true;
        options.dataDir = dir.path.string();
        engine::LogCapture log;
        std::ostringstream out;
        {
            GameHost game(options, engine::Clock::Mode::Manual);
            ASSERT_TRUE(game.Boot(nullptr));
            HeadlessHost host(game, out);
            ASSERT_TRUE(host.Run(ParseScript("frames 2\nprivacy-popup accept\nwait 5\ndump scene\n")));
            EXPECT_EQ(game.failures(), 0);
        }
        EXPECT_TRUE(log.contains("'Core' initialization finished with success."));
        // Checked after the inner block, when the game has been destroyed; the capture is declared
        // outside that block to outlive it.
        EXPECT_TRUE(log.contains("Deinitializing Core class of type 'Core'"));
        const auto lines = Lines(out.str());
        ASSERT_EQ(lines.size(), 1u);
        bool inGame = false;
        for (auto& s : lines[0]["scenes"]) inGame = inGame || (s["active"] == true && s["name"] == "Game");
        EXPECT_TRUE(inGame);
        // A test forking after this run finds no pool whose threads it lacks.
        EXPECT_EQ(threads(), before);
    }
}

TEST(HeadlessRun, ScreenshotWritesAPngOfTheScreen) {
    TempDir dir;
    HostOptions options;
    options.headless = true;
    options.dataDir = dir.path.string();
    std::ostringstream out;
    // No inner block is needed here: locals go in reverse order, so the host and the game end
    // before the folder is removed.
    GameHost game(options, engine::Clock::Mode::Manual);
    ASSERT_TRUE(game.Boot(nullptr));
    HeadlessHost host(game, out);
    host.RunSeconds(1);
    const auto png = dir.path / "shot.png";
    ASSERT_TRUE(host.Screenshot(png.string()));
    // Only a lower bound that rules out an empty or nearly empty file; the pixels are not compared
    // here.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    // A file where the folder should be: reported, not a crash.
    std::ofstream(dir.path / "blocker") << "x";
    // The temporary stream above has closed by now, so "blocker" exists as a regular file and no
    // path can lie beneath it.
    EXPECT_FALSE(host.Screenshot((dir.path / "blocker" / "shot.png").string()));
}
