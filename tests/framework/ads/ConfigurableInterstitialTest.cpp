/*
 * Checks when ConfigurableInterstitial lets a named placement through to its provider and what it
 * reports afterwards. The fixture adds placement rules, a player level and analytics to the ads
 * scene, with a controller and the component each holding their own fake provider. Tests move the
 * clock with At, request with Ask and compare the names the component's provider received.
 * Cool-downs and levels can be shared or set per placement, and the tests switch between the two
 * through the rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/TempFolder.h"
#include "engine/analytics/DTDAnalytics.h"
#include "engine/platform/Application.h"
#include "framework/ads/AdsTestSupport.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"

using namespace tolvanne;
using tolvanne::adstest::AdsScene;

namespace {

class ConfigurableInterstitialTest : public ::testing::Test, public AdsScene {
protected:
    ConfigurableInterstitialTest() {
        // The path is a process-wide setting, so it is saved here and put back in the destructor.
        // It points to the temporary folder before analytics is reset and set up.
        savedPath_ = engine::Application::settings().persistentDataPath;
        engine::Application::settings().persistentDataPath = folder.path();
        DTDSendAnalytics::Reset();
        engine::DTDAnalytics::Reset();
        auto* switches = e.CreateAsset<DTDAnalyticsConfig>("DTDAnalyticsConfig");
        switches->configData.custom = true;
        switches->configData.ads = true;
        DTDSendAnalytics::SetAnalytics(switches);

        // The controller is made before the component, so the component's provider is the last in
        // the list, which Requests() relies on.
        MakeController();
        AdsController::SetInterstitialAdsEnabled(true);
        rules = e.CreateAsset<AdsInterstitialConfig>("AdsInterstitialConfig");
        rules->configData.isActive = true;
        rules->configData.oneIntervalForAllAds = true;
        rules->configData.oneLevelForAllAds = true;
        rules->configData.timeInterval = 120;
        rules->configData.minLevelStart = 3;
        // Columns are name, enabled, cool-down in seconds, minimum level and the number of
        // requests per showing. With both shared flags on, the 120 s and level 3 above replace the
        // third and fourth.
        rules->configData.adDatas = {
            {"task", true, 30, 6, 0}, {"counted", true, 40, 1, 3}, {"off", false, 0, 0, 0}};
        auto* go = engine::GameObject::Create("Interstitials");
        // Inactive until the rules and the level source are in place, so the component does not
        // wake without them.
        go->SetActive(false);
        component = go->AddComponent<ConfigurableInterstitial>();
        component->config = rules;
        component->experienceProxy = [this] { return level; };
        go->SetActive(true);
    }
    ~ConfigurableInterstitialTest() override {
        engine::DTDAnalytics::Reset();
        DTDSendAnalytics::Reset();
        engine::Application::settings().persistentDataPath = savedPath_;
    }

    // The interstitials the component's own provider was asked for.
    const std::vector<std::string>& Requests() { return providers.back()->interstitialRequests; }
    // Sets an absolute time and does not add to the last one; a test may also move the clock back.
    void At(std::int64_t secondsFromStart) { e.clock().setUtcSeconds(kStart + secondsFromStart); }
    void Ask(const std::string& name) { ConfigurableInterstitial::ShowInterstitialAdIfCan(name); }

public:
    // These members are public because the rule table's lambdas reach them through a reference to
    // this class, where protected access from a derived test would not compile.
    static constexpr std::int64_t kStart = 1'700'000'000;
    enginetest::TempFolder folder;
    std::string savedPath_;
    AdsInterstitialConfig* rules = nullptr;
    ConfigurableInterstitial* component = nullptr;
    std::int32_t level = 10;
};

TEST_F(ConfigurableInterstitialTest, TheSharedCoolDownStartsAtEveryRequestAndAtEveryRewardedVideo) {
    At(0);
    Ask("task");  // created with the clock set: the first request may show at once
    // 119 s is still refused and 120 s is accepted: the cool-down is over at exactly its length.
    At(119);
    Ask("task");
    At(120);
    Ask("backToMapFromBoard" /* not in the list: requested all the same */);
    EXPECT_EQ(Requests(), (std::vector<std::string>{"task", "backToMapFromBoard"}));
    EXPECT_TRUE(Logged("InterstitialAd backToMapFromBoard no exist"));
    // A rewarded video 10 s ago holds interstitials off for the rest of the interval.
    At(1000);
    ConfigurableInterstitial::ResetTimer();
    At(1010);
    Ask("task");
    // 120 s after the reset at 1000. The refused request at 1010 did not push the end back, or
    // this one would fail too.
    At(1120);
    Ask("task");
    EXPECT_EQ(Requests().size(), 3u);
    EXPECT_EQ(component->CurrAdName(), "task");
}

TEST_F(ConfigurableInterstitialTest, CountedPlacementsShowOnEveryNthPermittedRequest) {
    rules->configData.oneIntervalForAllAds = false;  // per placement: their own cool-downs
    // The clock stands still in the loop, so any cool-down above 0 would block the sixth request
    // after the third had shown.
    rules->configData.adDatas[1].timeInterval = 0;
    std::vector<int> shownAt;
    for (int i = 1; i <= 6; ++i) {
        const std::size_t before = Requests().size();
        Ask("counted");
        if (Requests().size() > before) shownAt.push_back(i);
    }
    EXPECT_EQ(shownAt, (std::vector<int>{3, 6}));
    // Any configurable interstitial sets every count back to 0.
    Ask("counted");
    Ask("counted");
    EXPECT_EQ(component->InvokeCounts().at("counted"), 2);
    Ask("task");
    EXPECT_TRUE(component->InvokeCounts().empty());
}

TEST_F(ConfigurableInterstitialTest, RefusedRequestsAreNotCounted) {
    // With no cool-down, the switch and then the level (1, below the shared 3) are what refuse.
    rules->configData.timeInterval = 0;
    AdsController::SetInterstitialAdsEnabled(false);
    Ask("counted");
    AdsController::SetInterstitialAdsEnabled(true);
    level = 1;
    Ask("counted");
    level = 10;
    EXPECT_TRUE(component->InvokeCounts().empty());
    // The first permitted request counts as 1, so the two refused ones left no trace.
    Ask("counted");
    EXPECT_EQ(component->InvokeCounts().at("counted"), 1);
}

// Runs one request per row, each from the same starting rules with one setup applied. Setups are
// plain function pointers, so they capture nothing and get the fixture as an argument.
TEST_F(ConfigurableInterstitialTest, EveryRuleThatRefuses) {
    struct Case {
        const char* what;
        void (*setup)(ConfigurableInterstitialTest&);
        const char* name;
        bool shows;
    };
    const std::vector<Case> cases = {
        {"the ads switch off (the purchase that removes ads)",
         [](auto&) { AdsController::SetInterstitialAdsEnabled(false); }, "task", false},
        {"the master switch off", [](auto& t) { t.rules->configData.isActive = false; }, "task", false},
        {"below the shared level", [](auto& t) { t.level = 2; }, "task", false},
        {"the shared level ignores the placement's", [](auto& t) { t.level = 4; }, "task", true},
        {"below the placement's level",
         [](auto& t) {
             t.rules->configData.oneLevelForAllAds = false;
             // Level 5 passes the shared minimum of 3 but not the 6 of task.
             t.level = 5;
         },
         "task", false},
        {"the placement's level ignores the shared one",
         [](auto& t) {
             t.rules->configData.oneLevelForAllAds = false;
             t.level = 2;
             t.rules->configData.adDatas[0].minLevelStart = 1;
         },
         "task", true},
        {"the placement switched off", [](auto&) {}, "off", false},
        {"an unknown name under per-placement cool-downs with no placements",
         [](auto& t) {
             t.rules->configData.oneIntervalForAllAds = false;
             // With the list empty there is no first placement to borrow a cool-down from, and the
             // request is refused.
             t.rules->configData.adDatas.clear();
         },
         "task", false},
        {"an unknown name takes the first placement's cool-down",
         [](auto& t) { t.rules->configData.oneIntervalForAllAds = false; }, "nowhere", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ConfigurableInterstitialTest& t = *this;
        // Setups edit the rules in place, so the copy is put back at the end of the round. The
        // switch and the level are restored before the setup instead, since it may change them.
        const auto saved = rules->configData;
        AdsController::SetInterstitialAdsEnabled(true);
        level = 10;
        c.setup(t);
        At(0);
        // Starts the shared cool-down at 0, overwriting the one left by a previous round that
        // showed; otherwise it would still be running at 10'000.
        component->ResetTimer();
        At(10'000);  // every cool-down over
        const std::size_t before = Requests().size();
        Ask(c.name);
        EXPECT_EQ(Requests().size() > before, c.shows);
        rules->configData = saved;
    }
    // The stored time is when the next request is allowed, not when the last one was made: 10'000
    // plus the 30 s of task, the first row.
    EXPECT_EQ(component->InvokeTimes().at("nowhere"), kStart + 10'000 + 30);
}

TEST_F(ConfigurableInterstitialTest, PerPlacementCoolDownsDoNotDelayAFirstRequest) {
    rules->configData.oneIntervalForAllAds = false;
    At(0);
    ConfigurableInterstitial::ResetTimer();  // a shared cool-down would refuse now
    Ask("task");
    // One second short of task's own 30 s, so it is refused, while counted has no cool-down
    // running yet.
    At(29);
    Ask("task");
    Ask("counted");
    Ask("counted");
    Ask("counted");  // its own count and cool-down: the third shows
    At(30);
    // Shows again although counted was shown a second earlier, since the two cool-downs are
    // separate.
    Ask("task");
    EXPECT_EQ(Requests(), (std::vector<std::string>{"task", "counted", "task"}));
}

TEST_F(ConfigurableInterstitialTest, EveryShownOrFailedInterstitialIsReported) {
    // The component listens to its own provider, so the events are raised on the last one made.
    auto& sdk = *providers.back();
    sdk.shown.Invoke();  // requested elsewhere: no name yet
    Ask("task");
    sdk.showFailed.Invoke("no fill");
    // The name from the request outlives the failure, so this event is still reported under task.
    sdk.shown.Invoke();
    const auto st = engine::DTDAnalytics::Snapshot();
    std::vector<std::string> seen;
    for (const auto& r : st.recent) {
        // Other events may be in the snapshot, and an ad event may carry more parameters; the test
        // keeps the three it compares, in the order they were recorded.
        if (r->name != "ad") continue;
        std::string line;
        for (const auto& p : r->parameters.entries()) {
            if (p.key != "ad_type" && p.key != "ad_source" && p.key != "ad_fail") continue;
            std::visit(
                [&](const auto& v) {
                    using T = std::decay_t<decltype(v)>;
                    // Strings are added as they are; std::to_string takes numbers only, so the
                    // choice has to be made at compile time.
                    if constexpr (std::is_same_v<T, std::string>)
                        line += p.key + "=" + v + " ";
                    else
                        line += p.key + "=" + std::to_string(v) + " ";
                },
                p.value);
        }
        seen.push_back(line);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"ad_type=interstitial ad_source= ad_fail=0 ",
                                              "ad_type=interstitial ad_source=task ad_fail=1 ",
                                              "ad_type=interstitial ad_source=task ad_fail=0 "}));
}

TEST(ConfigurableInterstitialWithoutInstance, RequestsAndTimerResetsDoNothing) {
    engine::Engine e;
    engine::Debug::SetEchoToStderr(false);
    // Removes any instance left by an earlier test. Both calls below must then return without
    // touching a provider.
    ConfigurableInterstitial::ResetSharedState();
    ConfigurableInterstitial::ShowInterstitialAdIfCan(InterstitialList::task);
    ConfigurableInterstitial::ResetTimer();
    EXPECT_EQ(ConfigurableInterstitial::Provider(), nullptr);
}

}  // namespace
