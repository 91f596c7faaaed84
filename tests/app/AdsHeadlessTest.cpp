// The ads and purchase layers end to end: a rewarded video's overlay with the sound off, caps that
// survive a restart, configurable interstitials reported to analytics, the timed route, purchases
// recorded through the store and kept in the cloud save.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/HeadlessRunSupport.h"

using hosttest::DataDir;
using hosttest::LogOf;
using hosttest::RunHeadlessGame;

namespace {

// Takes the value under the key from each line that has it, in output order, so element n is the
// n-th dump of that kind and dumps of other kinds in between do not shift the index.
std::vector<nlohmann::json> All(const std::vector<nlohmann::json>& lines, const std::string& key) {
    std::vector<nlohmann::json> out;
    for (const auto& l : lines)
        if (l.contains(key)) out.push_back(l[key]);
    return out;
}

// The content's remote values with some records replaced (a remote-configuration file).
std::string RemoteValues(const DataDir& dir, const nlohmann::json& replaced) {
    // Starting from the content's defaults keeps every record the caller did not name at its usual
    // value.
    std::ifstream in(std::string(TOLVANNE_CONTENT_DIR) + "/RemoteConfig/defaults.json");
    nlohmann::json values = nlohmann::json::parse(in);
    // Each record is stored as a JSON string inside the outer object, not as a nested object,
    // hence the inner dump().
    for (const auto& [key, record] : replaced.items()) values[key] = record.dump();
    const auto path = dir.path / "remote.json";
    // An ofstream does not create missing directories, and this runs before the game has been
    // started on this one.
    std::filesystem::create_directories(dir.path);
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // its path is handed out.
    std::ofstream(path) << values.dump();
    return path.string();
}

// Two runs share one data directory. The first dumps the ads before, during and after the video,
// and the audio during and after it; the indices below follow that order. The second run shows the
// video to nobody, so its caps can only come from what the first one saved.
TEST(AdsHeadlessDeathTest, ARewardedVideoMutesTheGameAndItsCapsSurviveARestart) {
    DataDir dir("tolvanne-ads");
    const auto lines = RunHeadlessGame(dir,
                                       "wait 6\n"
                                       "dump ads\n"
                                       "ads rewarded energyRefill\n"
                                       "frames 2\n"
                                       "dump ads\n"
                                       "dump audio\n"
                                       "screenshot " +
                                           (dir.path / "ad.png").string() +
                                           "\n"
                                           "ads reward\n"
                                           "frames 2\n"
                                           "dump audio\n"
                                           "dump ads\n"
                                           "wait 5\n");
    const auto ads = All(lines, "ads");
    const auto audio = All(lines, "audio");
    // The sizes are asserted, not just expected: the indexing below would read past the end if a
    // dump were missing.
    ASSERT_EQ(ads.size(), 3u);
    ASSERT_EQ(audio.size(), 2u);
    EXPECT_TRUE(ads[0]["client"]["overlay"].is_null());
    EXPECT_EQ(ads[0]["layer"]["rewardedGlobalCap"], 12);
    EXPECT_EQ(ads[1]["client"]["overlay"]["placement"], "energyRefill");
    EXPECT_EQ(ads[1]["client"]["overlay"]["kind"], "rewarded");
    // The overlay is still open at this dump, so the caps are taken when the video shows and not
    // at the payout: the global cap is 12 before and 11 now.
    EXPECT_EQ(ads[1]["layer"]["rewardedGlobalCap"], 11);
    EXPECT_EQ(ads[1]["layer"]["rewardedSpotCaps"]["energyRefill"], 2);
    // The first counted video sets the start of the cap window, which is 0 in a fresh save.
    EXPECT_GT(ads[1]["layer"]["firstRewardTime"].get<std::int64_t>(), 0);
    EXPECT_EQ(audio[0]["mutedForAds"], true);
    EXPECT_EQ(audio[0]["volumes"]["Music"], 0.0);
    EXPECT_TRUE(std::filesystem::file_size(dir.path / "ad.png") > 0);
    EXPECT_EQ(audio[1]["mutedForAds"], false);
    // The music must come back to its earlier level and not just above zero; the tolerance allows
    // for floating-point rounding.
    EXPECT_NEAR(audio[1]["volumes"]["Music"].get<double>(), 0.8, 1e-6);
    EXPECT_TRUE(ads[2]["client"]["overlay"].is_null());
    // The payout restarted the interstitial countdown.
    EXPECT_TRUE(ads[2]["layer"]["countdownRunning"]);
    EXPECT_NE(LogOf(dir).find("[Host] Rewarded video paid out at energyRefill"), std::string::npos);

    const auto again = All(RunHeadlessGame(dir, "wait 6\ndump ads\n"), "ads");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]["layer"]["rewardedGlobalCap"], 11);
    EXPECT_EQ(again[0]["layer"]["rewardedSpotCaps"]["energyRefill"], 2);
    // The exact time is compared, since a restart that began a new cap window would also give a
    // value above 0.
    EXPECT_EQ(again[0]["layer"]["firstRewardTime"], ads[1]["layer"]["firstRewardTime"]);
}

// Uses two directories, so nothing saved under the content's own record reaches the run with the
// replaced one.
TEST(AdsHeadlessDeathTest, ConfigurableInterstitialsFollowTheRecordAndAreReported) {
    DataDir dir("tolvanne-ads");
    // The content gates every placement at level 4: a new player sees none.
    const auto gated =
        All(RunHeadlessGame(dir, "wait 6\nads interstitial task\nframes 2\ndump ads\n"), "ads");
    ASSERT_EQ(gated.size(), 1u);
    EXPECT_TRUE(gated[0]["client"]["overlay"].is_null());
    EXPECT_EQ(gated[0]["configurable"]["currAdName"], "");

    DataDir open("tolvanne-ads");
    tolvanne::host::HostOptions options;
    // One shared 60-second interval and a show on every second request, from level 1. The ad's own
    // interval of 0 does not lift the cool-down, because oneIntervalForAllAds is set; the third
    // dump depends on that.
    options.remoteConfigFile = RemoteValues(open, {{"AdsInterstitialConfig",
                                                    {{"isActive", true},
                                                     {"oneIntervalForAllAds", true},
                                                     {"oneLevelForAllAds", true},
                                                     {"timeInterval", 60},
                                                     {"minLevelStart", 1},
                                                     {"adDatas",
                                                      {{{"name", "task"},
                                                        {"isActive", true},
                                                        {"timeInterval", 0},
                                                        {"minLevelStart", 1},
                                                        {"invokeCountToActive", 2}}}}}}});
    // The experience controller hands the switches to the sender; until it exists, the script does.
    const auto lines = RunHeadlessGame(open,
                                       "wait 6\n"
                                       "analytics switches\n"
                                       "ads interstitial task\n"  // counted: 1 of 2
                                       "frames 2\n"
                                       "dump ads\n"
                                       "ads interstitial task\n"  // shows
                                       "frames 2\n"
                                       "dump ads\n"
                                       "ads close\n"
                                       "ads interstitial task\n"  // the cool-down
                                       "ads interstitial task\n"
                                       "frames 2\n"
                                       "dump ads\n"
                                       "ads switch interstitial off\n"
                                       "wait 61\n"
                                       "ads interstitial task\n"
                                       "ads interstitial task\n"
                                       "frames 2\n"
                                       "dump ads\n"
                                       "ads switch interstitial on\n"
                                       "ads fill interstitial off\n"
                                       "ads interstitial task\n"
                                       "ads interstitial task\n"
                                       "frames 2\n"
                                       "wait 3\n",
                                       options);
    // The four dumps stand after the first request, after the second, in the cool-down, and with
    // the interstitial switch off.
    const auto ads = All(lines, "ads");
    ASSERT_EQ(ads.size(), 4u);
    EXPECT_TRUE(ads[0]["client"]["overlay"].is_null());
    EXPECT_EQ(ads[0]["configurable"]["invokeCountToActive"]["task"], 1);
    EXPECT_EQ(ads[1]["client"]["overlay"]["placement"], "task");
    EXPECT_EQ(ads[1]["configurable"]["currAdName"], "task");
    // The shown ad was closed before this dump, so an overlay here would be a new one. The empty
    // count map also tells that the show cleared the count that had reached 2.
    EXPECT_TRUE(ads[2]["client"]["overlay"].is_null());
    EXPECT_EQ(ads[2]["configurable"]["invokeCountToActive"].size(), 0u);  // refused, not counted
    // The 61-second wait outlasts the 60-second interval and two requests reach the count, so the
    // switch alone holds this ad back.
    EXPECT_TRUE(ads[3]["client"]["overlay"].is_null());
    EXPECT_EQ(ads[3]["layer"]["interstitialAdsEnabled"], false);

    std::vector<std::string> events;
    std::ifstream in(open.path / "analytics.jsonl");
    for (std::string l; std::getline(in, l);) {
        const auto event = nlohmann::json::parse(l);
        // Other events share the file, so only those named ad are compared.
        if (event["name"] != "ad") continue;
        std::string text;
        // Keeps three parameters and joins them in the order the event carries them, so that order
        // is checked too. A value that is not a string is dumped, which lets false compare as text
        // in either form.
        for (const auto& p : event["parameters"])
            if (p["key"] == "ad_type" || p["key"] == "ad_source" || p["key"] == "ad_fail")
                text += p["key"].get<std::string>() + "=" +
                        (p["value"].is_string() ? p["value"].get<std::string>() : p["value"].dump()) + " ";
        events.push_back(text);
    }
    // Exactly two events are expected: the one show, and the failure at the end, when the switch
    // is on again but there is no fill. Requests that were only counted, cooling down or switched
    // off report nothing.
    EXPECT_EQ(events, (std::vector<std::string>{"ad_type=interstitial ad_source=task ad_fail=false ",
                                                "ad_type=interstitial ad_source=task ad_fail=true "}));
}

// After 125 seconds without quests no ad is up; it then shows within three frames of the five
// quests, with no further wait. The second 125 seconds run with the interstitial switch off.
TEST(AdsHeadlessDeathTest, TheTimedRouteWaitsForTheQuestsAndStopsWithTheSwitch) {
    DataDir dir("tolvanne-ads");
    const auto lines = RunHeadlessGame(dir,
                                       "wait 6\n"
                                       "ads timed task\n"
                                       "wait 125\n"
                                       "dump ads\n"
                                       "meta-quests 5\n"
                                       "frames 3\n"
                                       "dump ads\n"
                                       "ads close\n"
                                       "ads switch interstitial off\n"
                                       "wait 125\n"
                                       "dump ads\n");
    const auto ads = All(lines, "ads");
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_TRUE(ads[0]["client"]["overlay"].is_null());  // 0 of 5 quests
    EXPECT_EQ(ads[1]["client"]["overlay"]["placement"], "task");
    // The earlier ad was closed before the last wait, so an empty overlay means that no new one
    // came up.
    EXPECT_TRUE(ads[2]["client"]["overlay"].is_null());
    EXPECT_NE(LogOf(dir).find("[ADS] OR dependency, timer elapsed, showing interstitial"), std::string::npos);
}

// Three runs use one directory. In the first, four buys end as cancelled, pending and then failed,
// approved, and approved; its dumps stand before the approvals, after them, after the restore and
// three seconds later.
TEST(AdsHeadlessDeathTest, APurchaseIsRecordedKeptAndRestored) {
    DataDir dir("tolvanne-ads");
    tolvanne::host::HostOptions options;
    options.developer = true;  // the restore goes through the developer strip's button
    const auto lines = RunHeadlessGame(dir,
                                       "wait 6\n"
                                       "store buy gems_small\n"
                                       "store cancel\n"
                                       "store buy gems_small\n"
                                       "store pending\n"
                                       "store fail PaymentDeclined\n"
                                       "dump iap\n"
                                       "store buy gems_small\n"
                                       "store approve\n"
                                       "store buy remove_ads\n"
                                       "store approve\n"
                                       "frames 2\n"
                                       "dump iap\n"
                                       "store restore\n"
                                       "frames 2\n"
                                       "dump iap\n"
                                       "wait 3\n"
                                       "dump iap\n"
                                       "save cloud\n"
                                       "wait 5\n",
                                       options);
    const auto iap = All(lines, "iap");
    ASSERT_EQ(iap.size(), 4u);
    EXPECT_EQ(iap[0]["ProductsInitialized"], true);
    EXPECT_TRUE(iap[0]["records"].empty());  // cancel, pending and fail record nothing
    // Three buys of gems_small were started and one was approved, so the count is 1.
    EXPECT_EQ(iap[1]["records"]["gems_small"]["count"], 1);
    EXPECT_EQ(iap[1]["records"]["remove_ads"]["count"], 1);
    EXPECT_EQ(iap[1]["restoreView"]["label"], "Restore purchases");
    // The restore finds the owned product recorded already: no second record.
    EXPECT_EQ(iap[2]["records"]["remove_ads"]["count"], 1);
    EXPECT_NE(LogOf(dir).find("[IAP] Purchases restoration succeeded"), std::string::npos);
    EXPECT_EQ(iap[2]["restoreView"]["label"], "Purchases restored");
    EXPECT_EQ(iap[2]["restoreView"]["ended"], true);
    // The restore's result is shown only for a while: three seconds later the button has its first
    // label back.
    EXPECT_EQ(iap[3]["restoreView"]["label"], "Restore purchases");

    // The record survives a restart, and reaches a second device through the cloud save.
    const auto restarted = All(RunHeadlessGame(dir, "wait 6\ndump iap\n", options), "iap");
    ASSERT_EQ(restarted.size(), 1u);
    // Compares the whole records with the last dump before the exit, so a changed transaction
    // fails as well as a changed count.
    EXPECT_EQ(restarted[0]["records"], iap[3]["records"]);
    // Without the local preferences and the store's file the records have to come from the cloud
    // save. The -wal file can hold writes not yet moved into the database, so it goes too;
    // remove() does not throw for a file that is absent.
    for (const char* file : {"PlayerPrefs.db", "PlayerPrefs.db-wal", "PlayerPrefs.db-shm", "store.json"})
        std::filesystem::remove(dir.path / file);
    const auto second = All(RunHeadlessGame(dir, "wait 6\ndump iap\n", options), "iap");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]["records"], iap[3]["records"]);
}

// Fault mended: the store reported an approval once and nothing delivered it again, so a kill
// before the game's save lost the purchase. The two cuts are set up from the files: the game's
// saved grant without the store's confirmation, and the store's approval with the game's saves of
// before it.
TEST(AdsHeadlessDeathTest, APurchaseCutOffByAKillIsGrantedOnceAtTheNextStart) {
    namespace fs = std::filesystem;
    DataDir dir("tolvanne-iap-cut");
    DataDir before("tolvanne-iap-before");
    RunHeadlessGame(dir, "wait 6\nsave cloud\nwait 5\n");
    // The snapshot is taken between runs, while no game is writing, and holds the state before the
    // purchase for the second cut.
    fs::copy(dir.path, before.path, fs::copy_options::recursive);
    const auto bought = RunHeadlessGame(
        dir, "wait 6\nstore buy gems_small\nstore approve\nframes 2\ndump store\ndump iap\nwait 5\n");
    ASSERT_EQ(All(bought, "store").size(), 1u);
    EXPECT_TRUE(All(bought, "store")[0]["unconfirmed"].empty());  // granted, saved and confirmed
    EXPECT_EQ(All(bought, "iap")[0]["records"]["gems_small"]["transactions"], nlohmann::json::array({"T1"}));
    // store.json as the approval left it.
    const fs::path storeFile = dir.path / "store.json";
    nlohmann::json store = nlohmann::json::parse(std::ifstream(storeFile));
    ASSERT_EQ(store["purchases"].size(), 1u);
    // The purchase is listed as unconfirmed again while it also stays among the purchases.
    store["unconfirmed"] = nlohmann::json::array({store["purchases"][0]});

    // gameSaved tells whether the game's own saves already hold the grant at the cut.
    struct Cut {
        const char* name;
        bool gameSaved;
    };
    // The order matters: the first case uses the directory just as the purchase run left it, and
    // the second case deletes it.
    for (const Cut& cut : {Cut{"after the game's save", true}, Cut{"before the game's save", false}}) {
        SCOPED_TRACE(cut.name);
        if (!cut.gameSaved) {
            // The key must be taken out before remove_all deletes it, so that the rebuilt
            // directory has the key of the run that made the purchase. copy_file throws if its
            // target exists, so this relies on the snapshot having no key of its own.
            const fs::path key = before.path / "store-receipt.key";
            fs::copy_file(dir.path / "store-receipt.key", key);
            fs::remove_all(dir.path);
            fs::copy(before.path, dir.path, fs::copy_options::recursive);
        }
        // Written after the directory is rebuilt, because the rebuild would wipe it out.
        std::ofstream(storeFile) << store.dump();
        const auto lines = RunHeadlessGame(dir, "wait 6\ndump iap\ndump store\n");
        auto iap = All(lines, "iap");  // not const: a missing member reads as null
        auto after = All(lines, "store");
        ASSERT_EQ(iap.size(), 1u);
        ASSERT_EQ(after.size(), 1u);
        // One T1 is right for both cuts: the saved grant must not gain a second entry, and the
        // lost one must be granted now.
        EXPECT_EQ(iap[0]["records"]["gems_small"]["transactions"], nlohmann::json::array({"T1"}));
        EXPECT_TRUE(iap[0]["awaitingConfirmation"].empty());
        EXPECT_TRUE(after[0]["unconfirmed"].empty());
        // Empty lists alone would also fit a purchase that was simply dropped, so the finish
        // request for T1 must be among the store's requests. Whole objects are compared, so an
        // additional member would keep it from matching.
        const auto& requests = after[0]["requests"];
        const nlohmann::json finish{{"action", "finish"}, {"productId", "gems_small"}, {"outcome", "T1"}};
        EXPECT_TRUE(std::find(requests.begin(), requests.end(), finish) != requests.end()) << requests.dump();
    }
}

}  // namespace
