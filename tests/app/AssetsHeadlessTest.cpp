// The assets service end to end with --serve: a temporary download and its cache hit, a texture
// and a bundle, a 404 and a stall with their codes, a cancel, and a restart's clean-up.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "HeadlessRunSupport.h"
#include "engine/bundles/BundleWriter.h"
#include "services/assets/AssetsTestSupport.h"

using namespace tolvanne::host;

namespace {

using hosttest::DataDir;
using hosttest::LogOf;

// Creates the parent folders first, since an ofstream does not make them and would fail silently
// for paths such as img/logo.png. Binary mode keeps the PNG and bundle bytes unchanged, and the
// temporary stream closes at the end of the statement, so the file is complete before a game run
// reads it.
void Write(const std::filesystem::path& path, const std::string& body) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << body;
}

// Finds the first result of exactly that command whose resource contains the given text, or null.
// The pointer leads into the dump, so the dump must outlive it.
const nlohmann::json* Result(const nlohmann::json& dump, const std::string& command,
                             const std::string& resource) {
    for (const auto& r : dump["assets"]["results"])
        if (r["command"] == command && r["resource"].get<std::string>().find(resource) != std::string::npos)
            return &r;
    return nullptr;
}

}  // namespace

// Two runs share one data folder: the first fills the cache and is checked through its four dumps,
// the second starts on what the first left behind plus two planted entries.
TEST(AssetsHeadlessDeathTest, ServedResourcesDownloadLoadFailAndArePurgedAtRestart) {
    DataDir dir;
    const auto served = dir.path / "served";
    Write(served / "img/logo.png", assetstest::Png(4, 3));
    Write(served / "art.png", assetstest::Png(2, 2));
    Write(served / "slow.bin", std::string(4000, 's'));
    const auto bundle = engine::BundleWriter("pack").AddMapDefinition("map", R"({"name":"m"})").Build();
    Write(served / "pack.bundle", std::string(bundle.begin(), bundle.end()));
    // The fixture resources: the served folder's section patch.
    const nlohmann::json section{{"timeout", 1000},
                                 {"resources",
                                  {{{"identifier", "art"},
                                    {"defaultVariant", {{"serverRelativePath", "art.png"}}},
                                    {"variants", nlohmann::json::array()}},
                                   {{"identifier", "pack"},
                                    {"defaultVariant", {{"serverRelativePath", "pack.bundle"}}},
                                    {"variants", nlohmann::json::array()}},
                                   {{"identifier", "slow"},
                                    {"defaultVariant", {{"serverRelativePath", "slow.bin"}}},
                                    {"variants", nlohmann::json::array()}}}}};
    // The section's timeout of 1000 is shorter than the stalls of 5000 in the script, so a stalled
    // request ends by timing out and not with a late reply.
    Write(served / "CoreAssets.json", section.dump());
    HostOptions options;
    options.serveDir = served.string();
    // The order matters. The second download-temp of the logo must find the first one's file,
    // while delete-temp before the third forces a real request, which the stall then holds open
    // for the next dump. The texture load of slow is cancelled after 10 frames, before its timeout
    // can end it.
    auto first = hosttest::RunHeadlessGame(dir,
                                           "frames 5\n"
                                           "assets download-temp /img/logo.png 1\n"
                                           "wait 0.5\n"
                                           "dump assets\n"
                                           "assets download-temp /img/logo.png 1\n"
                                           "dump assets\n"
                                           "assets load-texture art\n"
                                           "assets load-bundle pack\n"
                                           "wait 0.5\n"
                                           "serve status /missing.png 404\n"
                                           "assets download-temp /missing.png 1\n"
                                           "serve stall /slow.bin 5000\n"
                                           "assets download slow\n"
                                           "wait 2\n"
                                           "serve stall /img/logo.png 5000\n"
                                           "assets delete-temp /img/logo.png\n"
                                           "assets download-temp /img/logo.png 1\n"
                                           "dump assets\n"
                                           "assets load-texture slow\n"
                                           "frames 10\n"
                                           "assets cancel slow\n"
                                           "frames 5\n"
                                           "dump assets\n",
                                           options);
    ASSERT_EQ(first.size(), 4u);
    const std::string log = LogOf(dir);
    const auto* temp = Result(first[0], "download-temp", "/img/logo.png");
    ASSERT_TRUE(temp);
    EXPECT_TRUE((*temp)["success"].get<bool>()) << *temp;
    EXPECT_NE(log.find("Downloading resource \"http://127.0.0.1:"), std::string::npos);
    bool listed = false;
    // One matching entry is enough. The rfind from position 0 tests for a prefix, as only the
    // start of the stored name is fixed here, and the version equals the 1 given in the command.
    for (const auto& e : first[0]["assets"]["cache"])
        listed |= e["path"].get<std::string>().rfind("Temp/logo_", 0) == 0 && e["extension"] == ".png" &&
                  e["version"] == 1;
    EXPECT_TRUE(listed) << first[0];
    EXPECT_EQ(first[1]["assets"]["serverRequests"], first[0]["assets"]["serverRequests"]);  // from the cache
    const auto& later = first[2];
    const auto* texture = Result(later, "load-texture", "art");
    ASSERT_TRUE(texture) << later;
    // The braces build the array [2, 2], the size of the PNG written as art.png.
    EXPECT_EQ((*texture)["loaded"], (nlohmann::json{2, 2}));
    const auto* pack = Result(later, "load-bundle", "pack");
    ASSERT_TRUE(pack) << later;
    EXPECT_EQ((*pack)["loaded"], "pack");
    const auto* missing = Result(later, "download-temp", "/missing.png");
    ASSERT_TRUE(missing);
    // The served 404 does not come through as it is: the result carries 400.
    EXPECT_EQ((*missing)["status"], 400);
    const auto* stalled = Result(later, "download", "slow");
    ASSERT_TRUE(stalled) << later;
    EXPECT_EQ((*stalled)["status"], 1);  // timed out (2) as an asset code
    EXPECT_EQ((*stalled)["error"], "Request timed out.");
    // The one still running is the logo's stalled download, started just before this dump; the one
    // of slow timed out during the wait of 2 seconds.
    EXPECT_EQ(later["assets"]["running"].size(), 1u);
    const auto* cancelled = Result(first[3], "load-texture", "slow");
    ASSERT_TRUE(cancelled) << first[3];
    EXPECT_EQ((*cancelled)["status"], 499);

    // A restart: the temporary file aged past its retention and an entry nobody configures go.
    Write(dir.path / "AssetBundles/stray.meta", R"({"fileVersion":1,"mimeType":"","fileExtension":""})");
    // No resource in the served section is called stray, which makes this cached entry undefined
    // at the next start.
    Write(dir.path / "AssetBundles/stray", "x");
    // Only the .meta file is written here; it is enough for the clean-up to find and report the
    // entry.
    Write(dir.path / "Temp/old_1.meta", R"({"fileVersion":1,"mimeType":"","fileExtension":""})");
    // The same options serve the same section again, so art is still configured and its cached
    // file has to survive the clean-up.
    auto second = hosttest::RunHeadlessGame(dir, "frames 5\ndump assets\n", options);
    const std::string restartLog = LogOf(dir);
    EXPECT_NE(restartLog.find("Removed undefined assets resource from the cache: AssetBundles/stray"),
              std::string::npos);
    EXPECT_NE(restartLog.find("Removed unused assets temporary file from the cache: Temp/old_1"),
              std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir.path / "AssetBundles/art.png"));  // configured, kept
}
