// The popup queue in the running game: the launch queue under a remote popup table, the main
// screen's panels ignoring input until its last popup closes, and the post-level-up sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "HeadlessRunSupport.h"

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;

namespace {

// Put in front of each script in this file. The scripts are joined as plain text, so the closing
// newline is needed to keep the next command on a line of its own.
const std::string kStarted = "frames 3\nprivacy-popup accept\nwait 4\n";
const std::string kLater = "tap 331 699\n";  // the rate-us prompt's "later" button

// A remote-configuration file serving this popup table.
std::string RemotePopupTable(const DataDir& dir, const nlohmann::json& table) {
    // Runs before the game has used the folder, and an output stream does not create missing
    // folders.
    std::filesystem::create_directories(dir.path);
    const auto path = dir.path / "remote.json";
    // The table is dumped to text first and then stored as a string value, so the file holds JSON
    // inside JSON: {"PopupConfig":"{\"popupCap\":1,...}"}. The outer object is what a remote
    // configuration looks like here, one string per key.
    std::ofstream(path) << nlohmann::json{{"PopupConfig", table.dump()}}.dump();
    return path.string();
}

nlohmann::json Table(int rateUsThreshold, int cap) {
    // The braces matter: the outermost pair around the entry makes an array, the next one the
    // object in it. With one pair less the settings would be a single object instead of a list of
    // one.
    return {{"popupOnLaunchSettings",
             {{{"popupName", "RateUs"},
               {"popupId", 0},
               {"onLaunchPriority", 0},
               {"postLevelUpPriority", -1},
               {"levelThreshold", rateUsThreshold},
               {"isActive", true}}}},
            {"popupCap", cap}};
}

// Keeps the order of the dump, which the comparison with the expected names depends on.
std::vector<std::string> Objects(const nlohmann::json& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups) out.push_back(g["object"]);
    return out;
}

}  // namespace

TEST(PopupsHeadlessDeathTest, TheLaunchQueueOpensTheEligiblePromptAndThePanelsWaitUntilItCloses) {
    DataDir dir("tolvanne-popups");
    tolvanne::host::HostOptions options;
    // The file has to exist before the run starts. Threshold 0 and cap 1 leave room for exactly
    // the one prompt.
    options.remoteConfigFile = RemotePopupTable(dir, Table(0, 1));
    const auto lines = RunHeadlessGame(dir,
                                       kStarted + "dump popups\ndump rating\n" + kLater +
                                           "wait 0.5\n"
                                           "dump popups\n"
                                           "dump rating\n",
                                       options);
    // The first dump is taken with the prompt open, the second half a second after the tap on
    // "later".
    const auto popups = DumpsOf(lines, "popups");
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_TRUE(popups[0]["launchQueueBuilt"].get<bool>());
    EXPECT_TRUE(popups[0]["sequenceRunning"].get<bool>());
    EXPECT_EQ(popups[0]["current"]["name"], "RateUs");
    // The prompt has already left the queue to become the current popup, so an empty queue does
    // not mean that the sequence is over. The candidate list still names it.
    EXPECT_TRUE(popups[0]["queue"].empty());
    ASSERT_EQ(popups[0]["launchCandidates"].size(), 1u);
    EXPECT_EQ(Objects(popups[0]["blockedGroups"]),
              (std::vector<std::string>{"DeveloperPanel", "BoardScreen"}));
    // The summary flag and the two flags of each group are checked separately, so a summary that
    // disagrees with its groups is caught.
    EXPECT_FALSE(popups[0]["blockedGroupsTakeInput"].get<bool>());
    for (const auto& group : popups[0]["blockedGroups"]) {
        EXPECT_FALSE(group["interactable"].get<bool>());
        EXPECT_FALSE(group["blocksRaycasts"].get<bool>());
    }
    const auto rating = DumpsOf(lines, "rating");
    ASSERT_EQ(rating.size(), 2u);
    EXPECT_TRUE(rating[0]["shown"].get<bool>());

    // "Later" closes the last popup: the sequence ends and the panels take input again.
    EXPECT_FALSE(rating[1]["popupActive"].get<bool>());
    EXPECT_FALSE(popups[1]["sequenceRunning"].get<bool>());
    EXPECT_TRUE(popups[1]["blockedGroupsTakeInput"].get<bool>());
    const std::string log = LogOf(dir);
    const auto opened = log.find("[Popups] Opening RateUs");
    ASSERT_NE(opened, std::string::npos);
    // Searches from the opening line onwards, so a finish logged before the prompt opened does not
    // count.
    EXPECT_NE(log.find("[Popups] Popup sequence finished", opened), std::string::npos);
}

TEST(PopupsHeadlessDeathTest, NoLaunchPopupAboveTheCapOrBelowItsLevelAndThePanelsKeepTheirInput) {
    struct Case {
        const char* what;
        int threshold;
        int cap;
    };
    // Each case leaves one reason for showing nothing. With cap 0 the threshold of 0 is met and
    // only the cap stops the prompt; with threshold 30 the cap of 3 has room and only the level
    // stops it.
    for (const Case& c : {Case{"cap 0", 0, 0}, Case{"below the level", 30, 3}}) {
        SCOPED_TRACE(c.what);
        DataDir dir("tolvanne-popups-none");
        tolvanne::host::HostOptions options;
        options.remoteConfigFile = RemotePopupTable(dir, Table(c.threshold, c.cap));
        const auto lines = RunHeadlessGame(dir, kStarted + "dump popups\ndump rating\n", options);
        const auto popups = DumpsOf(lines, "popups");
        ASSERT_EQ(popups.size(), 1u);
        // The queue counts as built even when no popup qualifies, so this flag alone does not tell
        // whether anything was shown.
        EXPECT_TRUE(popups[0]["launchQueueBuilt"].get<bool>());
        EXPECT_FALSE(popups[0]["sequenceRunning"].get<bool>());
        EXPECT_TRUE(popups[0]["current"].is_null());
        EXPECT_TRUE(popups[0]["blockedGroupsTakeInput"].get<bool>());
        EXPECT_FALSE(DumpsOf(lines, "rating")[0]["shown"].get<bool>());
        // The finish is logged for an empty sequence too.
        EXPECT_NE(LogOf(dir).find("[Popups] Popup sequence finished"), std::string::npos);
    }
}

// Runs without a remote file, so the popup table is the one the game gets by default. The three
// popup dumps follow the stages: levelled up, sequence started, prompt closed.
TEST(PopupsHeadlessDeathTest, ALevelUpQueuesThePromptForThePostLevelUpSequenceOnly) {
    DataDir dir("tolvanne-popups-level");
    // The served rate-us levels start at 4: the third building level makes level 4.
    const auto lines = RunHeadlessGame(dir, kStarted +
                                                "meta-building-levels 3\n"
                                                "xp-add 5\n"
                                                "frames 2\n"
                                                "dump popups\n"
                                                "dump rating\n"
                                                "popups post-level-up\n"
                                                "dump popups\n"
                                                "dump rating\n"
                                                "wait 0.5\n" +
                                                kLater +
                                                "wait 0.5\n"
                                                "dump popups\n");
    const auto popups = DumpsOf(lines, "popups");
    ASSERT_EQ(popups.size(), 3u);
    // Levelling up only parks the prompt in this place. No sequence starts and the panels keep
    // their input until the script asks for the post-level-up sequence.
    EXPECT_EQ(popups[0]["forcedLast"]["name"], "RateUs");
    EXPECT_FALSE(popups[0]["sequenceRunning"].get<bool>());
    EXPECT_TRUE(popups[0]["blockedGroupsTakeInput"].get<bool>());
    const auto rating = DumpsOf(lines, "rating");
    ASSERT_EQ(rating.size(), 2u);
    EXPECT_FALSE(rating[0]["shown"].get<bool>());
    // The sequence shows it last and holds the panels until it closes.
    EXPECT_TRUE(popups[1]["forcedLast"].is_null());
    // The prompt has moved from the forced place to the current one; it is never in both.
    EXPECT_EQ(popups[1]["current"]["name"], "RateUs");
    EXPECT_TRUE(popups[1]["sequenceRunning"].get<bool>());
    EXPECT_FALSE(popups[1]["blockedGroupsTakeInput"].get<bool>());
    EXPECT_TRUE(rating[1]["shown"].get<bool>());
    // The tap on "later" ends this sequence as it ends the launch one, and the panels are free
    // again.
    EXPECT_FALSE(popups[2]["sequenceRunning"].get<bool>());
    EXPECT_TRUE(popups[2]["blockedGroupsTakeInput"].get<bool>());
}
