// The player's data folder end to end: a damaged backend database does not stop the game, which
// sets it aside and restores the account from the device's copies; and what the game writes there
// is for the player's account alone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

using hosttest::BoardLayout;
using hosttest::DataDir;
using hosttest::FindDump;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;
namespace fs = std::filesystem;

namespace {

// Looks only at the folder's own entries, not into subfolders, and takes the whole path of each
// match. Searching backwards from position 0 can match nowhere but at the start of the name, so
// "old-backend.db" does not count for "backend.db". The order of the result is unspecified.
std::vector<std::string> FilesStartingWith(const fs::path& folder, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(folder))
        if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path().string());
    return out;
}

// Reads the entry itself without following a symbolic link, and keeps the permission bits with
// setuid, setgid and sticky. A path that can't be read gives 0, which equals none of the modes
// expected below, so a missing file fails the check.
unsigned ModeOf(const fs::path& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(PlayerDataHeadlessDeathTest, ADamagedBackendDatabaseIsSetAsideAndTheBoardComesBack) {
    DataDir dir("tolvanne-damaged-backend");
    const auto first =
        RunHeadlessGame(dir,
                        "frames 3\nprivacy-popup accept\nwait 5\nboard-tap 4 4\nboard-tap 4 4\n"
                        "wait 1\nsave local\nsave cloud\nwait 5\ndump board\n");
    const auto played = FindDump(first, "board");
    ASSERT_TRUE(played.is_object());
    const std::string garbage = "not a database: the phone died while writing it\n";
    // The stream is a temporary, closed at the end of this statement, so the garbage is on disk
    // before the next run opens the folder. Only the backend's file is overwritten; the device's
    // own records stay.
    std::ofstream(dir.path / "backend.db", std::ios::binary | std::ios::trunc) << garbage;

    const auto second = RunHeadlessGame(dir, "frames 3\nwait 6\ndump board\ndump backend\n");
    const auto board = FindDump(second, "board");
    ASSERT_TRUE(board.is_object());
    EXPECT_EQ(BoardLayout(board), BoardLayout(played));
    EXPECT_TRUE(FindDump(second, "backend")["loggedIn"].get<bool>());
    const std::string log = LogOf(dir);
    EXPECT_NE(log.find("[Backend] The database " + (dir.path / "backend.db").string() + " is unreadable"),
              std::string::npos);
    const auto aside = FilesStartingWith(dir.path, "backend.db.corrupt-");
    // Exactly one, so a start that set the file aside twice would fail as well.
    ASSERT_EQ(aside.size(), 1u);
    std::ifstream kept(aside.front(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), garbage);
}

// A run of its own, in a data folder the game makes, under the umask a desktop session has.
TEST(PlayerDataHeadlessDeathTest, TheDataFolderAndThePlayersFilesAreTheAccountsAlone) {
    DataDir dir("tolvanne-private");
    const fs::path data = dir.path / "home" / "tolvanne";
    // Only the outer folder is made here, because the dump stream below can't create it. "home"
    // and "home/tolvanne" are left for the game to make, so their modes are the game's choice.
    fs::create_directories(dir.path);
    // The block runs in a child process, so its umask does not reach the other tests. Under 022
    // plainly created folders would get 0755 and files 0644; the 0700 and 0600 below hold only if
    // the game narrows them itself.
    EXPECT_EXIT(
        {
            ::umask(022);
            tolvanne::host::HostOptions options;
            options.headless = true;
            options.dataDir = data.string();
            int code = 1;
            {
                std::ofstream out(dir.path / "dumps.jsonl");
                const auto script = tolvanne::host::ParseScript(
                    "frames 3\nprivacy-popup accept\nwait 5\nstore buy gems_small\nstore approve\nframes 2\n"
                    "save local\nsave cloud\nwait 5\n");
                tolvanne::host::GameHost game(options, engine::Clock::Mode::Manual);
                if (game.Boot(nullptr)) {
                    tolvanne::host::HeadlessHost host(game, out);
                    // A script with parse errors is not run at all. That, a failed boot or a
                    // failed run leaves the exit code at 1.
                    code = script.errors.empty() && host.Run(script) ? 0 : 1;
                }
            }
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    for (const fs::path& folder : {dir.path / "home", data}) EXPECT_EQ(ModeOf(folder), 0700u) << folder;
    // The name is joined without a separator: the file is "home/tolvanneid.pfid", beside the data
    // folder, so the walk below does not reach it.
    EXPECT_EQ(ModeOf(data.string() + "id.pfid"), 0600u);
    // Every file of the player's: all but the content bundles, which are the same for every player.
    std::set<std::string> names;
    for (auto it = fs::recursive_directory_iterator(data); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path().filename() == "ContentBundles") {
            // Must come before the loop's increment, which would otherwise step into the bundles.
            it.disable_recursion_pending();
            continue;
        }
        names.insert(it->path().filename().string());
        EXPECT_EQ(ModeOf(it->path()), it->is_directory() ? 0700u : 0600u) << it->path();
    }
    // Makes sure the walk met these files; a file never written would pass the mode checks
    // unnoticed.
    for (const char* name : {"PlayerPrefs.db", "backend.db", "store.json", "Player.log", "analytics.jsonl"})
        EXPECT_EQ(names.count(name), 1u) << name;
}

}  // namespace
