// The player's build against the development build (--developer): which developer objects the game
// scene shows, and a tap on an order card's Collect in the development build with the skip shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"
#include "app/host/HostOptions.h"

namespace {

using hosttest::DataDir;

// The content's remote values with the order cards' developer skip switched on.
std::string SkipOnValues(const DataDir& dir) {
    std::ifstream in(std::string(TOLVANNE_CONTENT_DIR) + "/RemoteConfig/defaults.json");
    nlohmann::json values = nlohmann::json::parse(in);
    values["DevToolsConfig"] = R"({"logsViewerEnabled":false,"skipTask":true})";
    const auto path = dir.path / "remote.json";
    std::filesystem::create_directories(dir.path);
    std::ofstream(path) << values.dump();
    return path.string();
}

tolvanne::host::HostOptions Options(const DataDir& dir, bool developer) {
    tolvanne::host::HostOptions options;
    options.developer = developer;
    options.remoteConfigFile = SkipOnValues(dir);
    return options;
}

const char* const kGameScene = "wait 6\nprivacy-popup accept\nwait 6\n";

// The paths of the objects shown (active in the hierarchy) in every scene of the dump; with
// developerOnly, only those that a player's build switches off.
std::set<std::string> Shown(const nlohmann::json& scene, bool developerOnly) {
    std::set<std::string> out;
    for (const auto& s : scene["scenes"])
        for (const auto& o : s["objects"]) {
            if (!o["activeInHierarchy"].get<bool>()) continue;
            bool developer = false;
            for (const auto& c : o["components"]) developer = developer || c == "DisableIfProd";
            if (!developerOnly || developer) out.insert(o["path"].get<std::string>());
        }
    return out;
}

bool AnyEndsWith(const std::set<std::string>& paths, const std::string& tail) {
    for (const auto& p : paths)
        if (p.size() >= tail.size() && p.compare(p.size() - tail.size(), tail.size(), tail) == 0) return true;
    return false;
}

TEST(DeveloperBuildHeadlessDeathTest, APlayersBuildShowsNoDeveloperObjectTheDevelopmentBuildKeepsThem) {
    const std::vector<std::string> developerObjects = {
        "DeveloperItemPanel/DevToggle", "GameCanvas/DeveloperPanel/IAPRestorePurchases",
        "GameCanvas/DeveloperPanel/PlayerID", "/DebugButton", "DevTools"};
    for (const bool developer : {false, true}) {
        SCOPED_TRACE(developer ? "--developer" : "player's build");
        DataDir dir("tolvanne-devbuild");
        const auto lines =
            hosttest::RunHeadlessGame(dir, std::string(kGameScene) + "dump scene\n", Options(dir, developer));
        ASSERT_FALSE(lines.empty());
        const nlohmann::json& scene = lines.back();
        ASSERT_TRUE(scene.contains("scenes"));
        const auto shown = Shown(scene, false);
        ASSERT_TRUE(shown.contains("GameCanvas/BoardScreen"));
        EXPECT_EQ(Shown(scene, true).empty(), !developer);
        for (const auto& tail : developerObjects) EXPECT_EQ(AnyEndsWith(shown, tail), developer) << tail;
    }
}

// The board's items of one kind.
int Count(const nlohmann::json& board, int tree, int level) {
    int n = 0;
    for (const auto& cell : board["cells"])
        if (cell.value("tree", -1) == tree && cell.value("level", -1) == level) ++n;
    return n;
}

// What the run dumped last of one kind.
nlohmann::json Last(const std::vector<nlohmann::json>& lines, const char* key) {
    nlohmann::json out;
    for (const auto& l : lines)
        if (l.contains(key)) out = l[key];
    return out;
}

TEST(DeveloperBuildHeadlessDeathTest, ATapOnCollectBesideTheSkipCollectsAndTakesTheItem) {
    // The new board's two 1:0 and its 1:1 make the first order's 1:2 at (3, 5).
    const std::string ready = std::string(kGameScene) + "board-drop 2 3 3 3\nboard-drop 3 3 3 5\nwait 1\n";
    DataDir dir("tolvanne-devbuild-collect");
    const auto before =
        hosttest::RunHeadlessGame(dir, ready + "dump orders\ndump wallet\ndump board\n", Options(dir, true));
    const nlohmann::json orders = Last(before, "orders");
    ASSERT_TRUE(orders["slots"][0]["ready"].get<bool>());
    const auto& rect = orders["row"]["cards"][0]["collectRect"];
    ASSERT_TRUE(rect.is_array());
    // The left end of the button, where the skip used to lie over it.
    const int x = rect[0].get<int>() + 8, y = rect[1].get<int>() + 20;
    DataDir again("tolvanne-devbuild-collect");
    const auto after = hosttest::RunHeadlessGame(
        again,
        ready + "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 5\ndump wallet\ndump board\n",
        Options(again, true));
    const nlohmann::json board = Last(after, "board");
    ASSERT_TRUE(board.is_object());
    EXPECT_EQ(Last(after, "wallet")["coins"].get<int>(), Last(before, "wallet")["coins"].get<int>() + 15);
    // The order took its item; no copy stays behind.
    EXPECT_EQ(Count(board, 1, 2), Count(Last(before, "board"), 1, 2) - 1);
}

}  // namespace
