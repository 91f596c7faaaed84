// Content bundles end to end: the first start downloads the enabled bundles into the bundle
// folder, the next reads them from there, stale files of that folder go while files elsewhere
// stay; a hidden popup dependency still starts the game, a hidden enabled bundle holds start-up
// until it is served again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "HeadlessRunSupport.h"

using hosttest::DataDir;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;
namespace fs = std::filesystem;

namespace {

// The game's content with the bundle list as its remote value sets it.
struct Content {
    explicit Content(const DataDir& dir) : path(dir.path.string() + "-content") {
        std::error_code ec;
        fs::remove_all(path, ec);
        fs::copy(TOLVANNE_CONTENT_DIR, path, fs::copy_options::recursive);
        std::ofstream(path / "Config/AssetBundleListConfig.json")
            << R"({"configID": "AssetBundleSettings", "configData": {"enabledAssetBundles": ["ui-sprites", "map-harbour"]},
                  "configDataDefault": {"enabledAssetBundles": []}})";
    }
    ~Content() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    tolvanne::host::HostOptions Options() const {
        tolvanne::host::HostOptions o;
        o.contentDir = path.string();
        return o;
    }
    fs::path path;
};

std::vector<std::string> Names(const nlohmann::json& files) {
    std::vector<std::string> out;
    for (const auto& f : files) out.push_back(f["name"]);
    return out;
}

bool GameSceneLoaded(const nlohmann::json& sceneDump) {
    for (const auto& s : sceneDump["scenes"])
        if (s["name"] == "Game") return true;
    return false;
}

TEST(BundlesHeadlessDeathTest, FirstStartDownloadsTheNextReadsFromDiskAndStaleFilesGo) {
    DataDir dir("tolvanne-bundles");
    Content content(dir);
    fs::create_directories(dir.path / "ContentBundles");
    std::ofstream(dir.path / "ContentBundles/retired-map") << "old";
    std::ofstream(dir.path / "keep-me") << "mine";

    const auto first = RunHeadlessGame(dir, "wait 8\ndump bundles\ndump scene\n", content.Options());
    ASSERT_EQ(first.size(), 2u);
    const auto b = first[0]["bundles"];
    // The enabled bundles, then the one the event popups depend on.
    EXPECT_EQ(b["LoadedAssetBundles"],
              nlohmann::json::parse(R"(["ui-sprites", "map-harbour", "event-winter"])"));
    EXPECT_EQ(
        b["server"]["requests"],
        nlohmann::json::parse(R"(["android/ui-sprites", "android/map-harbour", "android/event-winter"])"));
    EXPECT_EQ(Names(b["files"]), (std::vector<std::string>{"event-winter", "map-harbour", "ui-sprites"}));
    // The bundle's maps in file-name order: the game orders them by creation time.
    ASSERT_EQ(b["maps"].size(), 3u);
    EXPECT_EQ(b["maps"][0]["name"], "CastleHill");
    EXPECT_EQ(b["maps"][1]["name"], "ComingSoon");
    EXPECT_EQ(b["maps"][2]["name"], "Harbour");
    EXPECT_EQ(b["spriteEntries"], nlohmann::json::parse(R"(["Gift", "Crown"])"));
    EXPECT_EQ(b["engineLoaded"], nlohmann::json::array());  // unloaded, their objects kept
    EXPECT_TRUE(GameSceneLoaded(first[1]));
    EXPECT_FALSE(fs::exists(dir.path / "ContentBundles/retired-map"));
    EXPECT_TRUE(fs::exists(dir.path / "keep-me"));
    EXPECT_NE(LogOf(dir).find("[AssetBundleController] To remove files: retired-map"), std::string::npos);

    const auto second = RunHeadlessGame(dir, "wait 8\ndump bundles\n", content.Options());
    ASSERT_EQ(second.size(), 1u);
    const auto again = second[0]["bundles"];
    EXPECT_EQ(again["LoadedAssetBundles"], b["LoadedAssetBundles"]);
    EXPECT_EQ(again["server"]["requests"], nlohmann::json::array());  // read from disk
    EXPECT_EQ(again["maps"], b["maps"]);
    EXPECT_EQ(LogOf(dir).find("Need to download"), std::string::npos);
}

TEST(BundlesHeadlessDeathTest, AHiddenPopupDependencyStillStartsTheGame) {
    DataDir dir("tolvanne-bundles-popup");
    Content content(dir);
    const auto lines = RunHeadlessGame(dir, "content hide event-winter\nwait 8\ndump bundles\ndump scene\n",
                                       content.Options());
    ASSERT_EQ(lines.size(), 2u);
    const auto b = lines[0]["bundles"];
    EXPECT_EQ(b["server"]["hidden"], "event-winter");
    EXPECT_EQ(b["LoadedAssetBundles"], nlohmann::json::parse(R"(["ui-sprites", "map-harbour"])"));
    EXPECT_TRUE(GameSceneLoaded(lines[1]));
}

TEST(BundlesHeadlessDeathTest, AHiddenEnabledBundleHoldsStartUpUntilItIsServedAgain) {
    DataDir dir("tolvanne-bundles-hold");
    Content content(dir);
    const auto lines = RunHeadlessGame(dir,
                                       "content hide map-harbour\nwait 6\ndump bundles\ndump scene\ncontent "
                                       "hide none\nwait 8\ndump bundles\n",
                                       content.Options());
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0]["bundles"]["LoadedAssetBundles"].is_null());
    EXPECT_FALSE(GameSceneLoaded(lines[1]));
    const auto after = lines[2]["bundles"];
    EXPECT_EQ(after["LoadedAssetBundles"],
              nlohmann::json::parse(R"(["ui-sprites", "map-harbour", "event-winter"])"));
    // The retried stage took ui-sprites once: only the missing bundle was asked for again.
    const auto requests = after["server"]["requests"].get<std::vector<std::string>>();
    EXPECT_EQ(std::count(requests.begin(), requests.end(), "android/ui-sprites"), 1);
    EXPECT_GE(std::count(requests.begin(), requests.end(), "android/map-harbour"), 2);
    EXPECT_EQ(requests.back(), "android/event-winter");
    EXPECT_EQ(after["spriteEntries"].size(), 2u);
    const std::string log = LogOf(dir);
    EXPECT_NE(log.find("Raw Download failed!Response code: 404, for: map-harbour"), std::string::npos);
}

}  // namespace
