/*
 * Exercises AdsController through its static calls and through events raised on a fake provider:
 * rewarded caps and their refill window, spot lookups, banners, interstitial readiness and the
 * timed interstitial route. Each fixture test starts from the AdsScene record with a controller
 * already woken, changes a setting, raises a provider event or runs frames, then reads the
 * provider's recorded calls, the log or the countdown. Much of that state is reached statically,
 * so the scene resets it before and after each test. The last test works with no scene and no
 * controller.
 */
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "framework/ads/AdsProxy.h"
#include "framework/ads/AdsTestSupport.h"

using namespace tolvanne;
using tolvanne::adstest::AdsScene;

namespace {

// In the scene's record energy is enabled with a cap of 3, bubble is enabled with a cap of 0, and
// off has a cap of 5 but is disabled, so each of the last two fails for a single reason.
const AdSpotData kEnergy{0, "energy"};
const AdSpotData kBubble{1, "bubble"};
const AdSpotData kOff{2, "off"};

class AdsControllerTest : public ::testing::Test, public AdsScene {
protected:
    // AdsScene is a base, so its provider factory and accepted configuration exist before this
    // body makes the controller. The refill comes after that, because it reads the configuration:
    // 5 overall, then 3, 0 and 5 for the three placements.
    AdsControllerTest() {
        MakeController();
        AdsController::ResetRewardedCaps();
        AdsController::SetInterstitialAdsEnabled(true);
    }
};

TEST_F(AdsControllerTest, RewardedVideosNeedTheSwitchAVideoAndBothCaps) {
    EXPECT_TRUE(AdsController::IsRewardedAdAvailable(kEnergy));
    EXPECT_FALSE(AdsController::IsRewardedAdAvailable(kBubble));  // its cap is 0
    EXPECT_FALSE(AdsController::IsRewardedAdAvailable(kOff));     // switched off in the record
    provider().rewardedAvailable = false;
    EXPECT_FALSE(AdsController::IsRewardedAdAvailable(kEnergy));
    provider().rewardedAvailable = true;
    // A placement the caps do not know is never available and says so each time.
    log.clear();
    // Id 0 is also energy's, so this refusal shows that the caps are looked up by name and not by
    // id.
    EXPECT_FALSE(AdsController::IsRewardedAdAvailable({0, "new"}));
    EXPECT_TRUE(Logged("There's no cap for given key: new"));
}

TEST_F(AdsControllerTest, RequestsSpendBothCapsAndTheFirstOneOpensTheWindow) {
    int capsChanged = 0;
    AdsController::OnCapsChanged().Add([&] { ++capsChanged; });
    // Ten for energy makes the global cap of 5 run out first. The listener is already attached,
    // and the total of five below shows that setting the caps does not raise the event.
    AdsController::SetRewardedAdSpotCaps({{"energy", 10}});
    e.clock().setUtcSeconds(1'700'000'500);
    AdsController::RequestRewardedAd(kEnergy);
    EXPECT_EQ(AdsController::GetFirstRewardTime(), 1'700'000'500);
    e.clock().setUtcSeconds(1'700'000'600);
    // These four bring the total to five requests, taking the global cap from 5 to 0 and energy's
    // from 10 to 5. They come 100 s after the first, so a window start moved by them would show.
    for (int i = 0; i < 4; ++i) AdsController::RequestRewardedAd(kEnergy);
    // Only the request at a full global cap starts the window.
    EXPECT_EQ(AdsController::GetFirstRewardTime(), 1'700'000'500);
    EXPECT_EQ(AdsController::GetRewardedAdGlobalCap(), 0);
    EXPECT_EQ(AdsController::GetRewardedAdSpotCaps().at("energy"), 5);
    EXPECT_EQ(capsChanged, 5);
    EXPECT_EQ(provider().rewardedRequests.size(), 5u);
    EXPECT_TRUE(Logged("[AdsController] Global cap is 0 due to RequestRewardedAd"));
    // The global cap is spent: no placement is available although its own cap remains.
    EXPECT_FALSE(AdsController::IsRewardedAdAvailable(kEnergy));
}

TEST_F(AdsControllerTest, TheWindowRefillsOnlyAfterItsLength) {
    // The scene's clock stands at 1'700'000'000 and the window is 3600 s. The comparison is
    // strict: 3600 s elapsed is not enough, 3601 s is.
    AdsController::SetFirstRewardTime(1'700'000'000 - 3600);
    EXPECT_FALSE(AdsController::CheckIfNeedToResetRVCaps());  // exactly the window's length
    AdsController::SetFirstRewardTime(1'700'000'000 - 3601);
    EXPECT_TRUE(AdsController::CheckIfNeedToResetRVCaps());

    AdsController::SetRewardedAdGlobalCap(1);
    // The record has no such name. The refill must rebuild the map from the configuration, not
    // merely raise the entries it finds.
    AdsController::SetRewardedAdSpotCaps({{"gone", 2}});
    AdsController::ResetRewardedCaps();
    EXPECT_EQ(AdsController::GetRewardedAdGlobalCap(), 5);
    EXPECT_EQ(AdsController::GetRewardedAdSpotCaps(),
              (AdsController::Caps{{"energy", 3}, {"bubble", 0}, {"off", 5}}));
    EXPECT_TRUE(Logged("[AdsController] Global cap is reset to 5"));
}

TEST_F(AdsControllerTest, WithoutARemoteValueARefillMakesNoPlacementCaps) {
    // Empties the lookup by name while configData keeps its rows, so the refill finds no names to
    // give caps to and energy becomes an unknown placement.
    config->rewardedAdSpotSettings.clear();  // as before any remote value
    AdsController::ResetRewardedCaps();
    EXPECT_TRUE(AdsController::GetRewardedAdSpotCaps().empty());
    EXPECT_FALSE(AdsController::IsRewardedAdAvailable(kEnergy));
    // The name lookups fall back to the editor values.
    EXPECT_FALSE(AdsController::IsRewardedAdSpotEnabled("energy"));
    // 7 is the editor value; energy's own row says 2.
    EXPECT_EQ(AdsController::GetMinimumQuestForRewardedAdSpot(kEnergy), 7);
}

TEST_F(AdsControllerTest, SpotLookupsTakeTheEditorFallbacksOutsideTheirTables) {
    struct Case {
        std::int32_t spot;
        bool interstitialEnabled;
        std::int32_t minimumQuest, frequency;
        bool bannerEnabled;
        std::int32_t bannerLevel;
    };
    // The record has two interstitial rows and one banner row. Spot 1 is therefore inside the
    // first table but past the end of the second, while -1 and 2 fall outside both.
    for (const Case& c : {Case{0, true, 3, 2, true, 4}, Case{1, false, 5, 6, false, 11},
                          Case{-1, true, 9, 4, false, 11}, Case{2, true, 9, 4, false, 11}}) {
        SCOPED_TRACE(c.spot);
        EXPECT_EQ(config->GetInterstitialSpotEnabled(c.spot), c.interstitialEnabled);
        EXPECT_EQ(config->GetMinimumQuestForInterstitialSpot(c.spot), c.minimumQuest);
        EXPECT_EQ(config->GetFrequencyForInterstitialSpot(c.spot), c.frequency);
        EXPECT_EQ(config->GetBannerAdSpotEnabled(c.spot), c.bannerEnabled);
        EXPECT_EQ(AdsController::GetMinimumLevelForBannerAdSpot(c.spot), c.bannerLevel);
    }
    EXPECT_EQ(config->GetRewardedAdSpotCap("energy"), 3);
    // A missing name has a cap of 0, which refuses videos, whereas its minimum quest below comes
    // from the editor value.
    EXPECT_EQ(config->GetRewardedAdSpotCap("missing"), 0);
    EXPECT_EQ(config->GetMinimumQuestForRewardedAdSpot("missing"), 7);
    EXPECT_EQ(AdsController::GetMinimumQuestForRewardedAdSpot(kEnergy), 2);
    EXPECT_EQ(config->GetRewardedAdSpotCount(), 3);
}

TEST_F(AdsControllerTest, BannerStatusIsRaisedEvenWhenUnchangedAndTheSpotNeedsTheSwitch) {
    int raised = 0;
    AdsController::onBannerStatusChanged().Add([&] { ++raised; });
    AdsController::SetBannerAdsStatus(true);
    // The value is the same as before, yet the event is raised again, so listeners have to cope
    // with repeats.
    AdsController::SetBannerAdsStatus(true);
    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(AdsController::GetBannerAdsSpotEnabled());
    AdsController::SetBannerAdsStatus(false);
    EXPECT_FALSE(AdsController::GetBannerAdsSpotEnabled());
    // Showing does not consult the status set just above: the provider is asked although banners
    // are off.
    AdsController::ShowBanner();
    AdsController::HideBanner();
    EXPECT_EQ(provider().bannerShows, 1);
    EXPECT_EQ(provider().bannerHides, 1);
}

TEST_F(AdsControllerTest, ReadinessWithAndAddsTheGapSinceTheLastShownInterstitial) {
    EXPECT_TRUE(AdsController::IsInterstitialReady(kEnergy));  // "OR": the gap does not count
    config->configData.INTERSTITIAL_AD_INTERVAL_DEPENDENCY = "AND";
    Seconds(1);
    provider().shown.Invoke();  // shown now: the gap starts again
    // 59 s after the shown event but 60 s after the scene began, so a gap measured from the start
    // would already have passed.
    Seconds(59);
    EXPECT_FALSE(AdsController::IsInterstitialReady(kEnergy));
    EXPECT_TRUE(Logged("[ADS] Interstitial timer elapsed: False"));
    // 1.1 s is 55 frames, which puts the gap at 60.1 s, just past the 60 s interval.
    Seconds(1.1);
    EXPECT_TRUE(AdsController::IsInterstitialReady(kEnergy));
    EXPECT_TRUE(Logged("[ADS] Interstitial timer elapsed: True"));
    // The unary plus turns each lambda into a plain function pointer, giving the braced list the
    // single element type it needs.
    for (auto off : {+[](AdsScene& s) { s.config->configData.INTERSTITIALS_ACTIVE = false; },
                     +[](AdsScene& s) { s.provider().interstitialReady = false; },
                     +[](AdsScene&) { AdsController::SetInterstitialAdsEnabled(false); }}) {
        // All three conditions are restored before one is broken, so each refusal has exactly one
        // cause.
        AdsController::SetInterstitialAdsEnabled(true);
        config->configData.INTERSTITIALS_ACTIVE = true;
        provider().interstitialReady = true;
        off(*this);
        EXPECT_FALSE(AdsController::IsInterstitialReady(kEnergy));
    }
}

TEST_F(AdsControllerTest, TheTimedRouteWaitsForTheQuestsAndAReadyAd) {
    // The name is what the route later passes to the provider. Spot 10 is outside the interstitial
    // table, whose fallback asks for 9 quests, yet two are enough for this route.
    AdsController::SetAdSpotData({10, "task"});
    AdsController::StartTimerRoutine();
    // One second past the 60 s interval, so from here on the quests and the provider are what hold
    // the ad back.
    Seconds(61);
    EXPECT_TRUE(provider().interstitialRequests.empty());  // 0 of 2 quests
    completedQuests = 2;
    provider().interstitialReady = false;
    Seconds(1);
    EXPECT_TRUE(provider().interstitialRequests.empty());
    provider().interstitialReady = true;
    // The elapsed countdown is not started over: the route keeps waiting and asks within one frame
    // of the ad being ready.
    e.RunFrame(kDt);
    EXPECT_EQ(provider().interstitialRequests, std::vector<std::string>{"task"});
    EXPECT_TRUE(Logged("[ADS] OR dependency, timer elapsed, showing interstitial"));
    Seconds(100);
    EXPECT_EQ(provider().interstitialRequests.size(), 1u);  // ended until the next shown one
    // Only a shown event starts the next countdown; the request alone did not, as the 100 s above
    // prove.
    provider().shown.Invoke();
    Seconds(61);
    EXPECT_EQ(provider().interstitialRequests.size(), 2u);
}

// Fault mended: the timed route ignored the switches, so removing ads did not stop it.
TEST_F(AdsControllerTest, TheTimedRouteShowsNothingWhileEitherSwitchIsOff) {
    // More than the two quests needed, so a missing request can only come from the switches.
    completedQuests = 5;
    AdsController::SetAdSpotData({10, "task"});
    AdsController::SetInterstitialAdsEnabled(false);
    AdsController::StartTimerRoutine();
    Seconds(70);
    // The two switches swap roles with no frame between, leaving one of them off at each frame
    // until both are on below.
    config->configData.INTERSTITIALS_ACTIVE = false;
    AdsController::SetInterstitialAdsEnabled(true);
    Seconds(5);
    EXPECT_TRUE(provider().interstitialRequests.empty());
    config->configData.INTERSTITIALS_ACTIVE = true;
    e.RunFrame(kDt);
    EXPECT_EQ(provider().interstitialRequests.size(), 1u);
}

TEST_F(AdsControllerTest, WithAndTheCountdownEndsWithoutShowing) {
    config->configData.INTERSTITIAL_AD_INTERVAL_DEPENDENCY = "AND";
    // Enough quests for the timed route, so the dependency setting is what keeps the provider from
    // being asked.
    completedQuests = 5;
    AdsController::StartTimerRoutine();
    Seconds(61);
    EXPECT_FALSE(controller->CountdownRunning());
    EXPECT_TRUE(provider().interstitialRequests.empty());
}

TEST_F(AdsControllerTest, APauseCountsAgainstTheCountdownUnlessAnInterstitialIsWatched) {
    AdsController::StartTimerRoutine();
    Seconds(10);
    for (const bool watching : {false, true}) {
        SCOPED_TRACE(watching);
        if (watching) provider().iOpened.Invoke();
        EXPECT_EQ(controller->WasWatchingInterstitial(), watching);
        const double pausedAt = engine::Time::timeAsDouble();
        controller->OnApplicationPause(true);
        Seconds(5);
        // Read after the 5 s of frames and just before resuming, so that the difference below is
        // the correction made on resume and nothing else.
        const double before = controller->InterstitialTimeLeft();
        controller->OnApplicationPause(false);
        const double paused = engine::Time::timeAsDouble() - pausedAt;
        // Not watching, a pause of about 5 s takes another 5 s off the time left on resume. While
        // watching, the value stays as it was.
        EXPECT_NEAR(controller->InterstitialTimeLeft(), watching ? before : before - paused, 1e-6);
    }
    provider().iClosed.Invoke();
    EXPECT_FALSE(controller->WasWatchingInterstitial());
}

TEST_F(AdsControllerTest, APayoutRestartsTheCountdownOnlyWithTheSwitch) {
    int resets = 0;
    AdsController::onInterstitialReset().Add([&] { ++resets; });
    AdsController::StartTimerRoutine();
    Seconds(30);
    provider().rewarded.Invoke();
    EXPECT_EQ(resets, 1);
    // About 30 s were left before the payout, so a value near 60 means a full restart.
    EXPECT_NEAR(controller->InterstitialTimeLeft(), 60, 0.05);
    config->configData.RV_RESET_INT_QUEUE = false;
    Seconds(30);
    provider().rewarded.Invoke();
    EXPECT_EQ(resets, 1);
    // 30 of the 60 s have run since the restart; without the switch the payout leaves the
    // remaining 30 or so alone.
    EXPECT_LT(controller->InterstitialTimeLeft(), 31);
}

// Fault mended: a feature's clearing of the payout listeners took the controller's handler too,
// so later payouts no longer restarted the countdown.
TEST_F(AdsControllerTest, ClearingThePayoutListenersLeavesTheControllersOwn) {
    int resets = 0, featurePayouts = 0;
    AdsController::onInterstitialReset().Add([&] { ++resets; });
    // The second round matters: the first payout has by then cleared the listeners from inside its
    // own callback, and the countdown must still be reset.
    for (int video = 0; video < 2; ++video) {
        AdsController::RemoveAllOnRewardedVideoAdRewardedListeners();
        AdsController::OnRewardedVideoAdRewarded().Add([&] {
            AdsController::RemoveAllOnRewardedVideoAdRewardedListeners();
            ++featurePayouts;
        });
        AdsController::RequestRewardedAd(kEnergy);
        provider().rewarded.Invoke();
    }
    EXPECT_EQ(featurePayouts, 2);
    EXPECT_EQ(resets, 2);
    EXPECT_TRUE(AdsController::OnRewardedVideoAdRewarded().empty());
}

TEST_F(AdsControllerTest, ANewControllerReplacesTheOldOneAndTheProxyPreloads) {
    auto* go = engine::GameObject::Create("Proxy");
    // Kept inactive until both options are set, because preloading happens as soon as the object
    // wakes.
    go->SetActive(false);
    auto* proxy = go->AddComponent<AdsProxy>();
    proxy->prepareInterstitialOnAwake = true;
    proxy->prepareNextInterstitialAfterPreviousFinishes = true;
    go->SetActive(true);
    EXPECT_EQ(provider().loads, 1);
    provider().shown.Invoke();
    EXPECT_EQ(provider().loads, 2);
    // An inactive proxy must not react to shown events, so the load count stays at 2.
    go->SetActive(false);
    provider().shown.Invoke();
    EXPECT_EQ(provider().loads, 2);

    // A Ref turns false once its object is destroyed, which lets the test watch the old controller
    // after MakeController has overwritten the pointer.
    engine::Ref<AdsController> first = controller;
    MakeController();
    e.RunFrame(kDt);
    EXPECT_FALSE(first);
    EXPECT_EQ(AdsController::instance.get(), controller);
    // Each controller made its own provider, and provider() still returns the first one's.
    EXPECT_EQ(providers.size(), 2u);
}

TEST(AdsControllerWithoutInstance, StaticCallsWarnAndAnswerEmpty) {
    engine::Engine e;
    engine::Debug::SetEchoToStderr(false);
    // Drops whatever an earlier test left behind, so the calls below really run without an
    // instance.
    AdsController::ResetSharedState();
    EXPECT_FALSE(AdsController::IsRewardedAdAvailable(kEnergy));
    EXPECT_FALSE(AdsController::IsInterstitialReady(kEnergy));
    AdsController::RequestRewardedAd(kEnergy);
    AdsController::StartTimerRoutine();
    EXPECT_EQ(AdsController::GetRewardedAdGlobalCap(), 0);
    EXPECT_EQ(AdsController::GetConfig(), nullptr);
    EXPECT_TRUE(AdsController::OnInterstitialAdShowSucceeded().empty());
}

}  // namespace
