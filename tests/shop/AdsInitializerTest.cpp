/*
 * Feeds stored JSON records to AdsInitializer and checks the ad switches, reward caps and window
 * start that come out through the static AdsController accessors. A fixture wires the initializer
 * to a proxy, a config and a save component inside an engine scene, and runs one frame before each
 * test body. Most tests then call RecreateCloudState with no record, a valid one, an older one or
 * a broken one. The save flags in SaveLoadManager are shared static state, so the fixture resets
 * them around each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/upgrades/SaveLoadCompatibilityUtility.h"
#include "framework/ads/AdsProxy.h"
#include "framework/ads/AdsTestSupport.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "shop/AdsInitializer.h"
#include "shop/IAPShopConfig.h"

using namespace tolvanne;
using tolvanne::adstest::AdsScene;

namespace {

class AdsInitializerTest : public ::testing::Test, public AdsScene {
protected:
    AdsInitializerTest() {
        SaveLoadManager::ResetSharedState();
        engine::GameObject::Create("Upgrades")->AddComponent<SaveLoadCompatibilityUtility>();
        MakeController();
        auto* go = engine::GameObject::Create("AdsInitializer");
        // Kept inactive until the proxy, config and save component are attached, so activation
        // finds them already set.
        go->SetActive(false);
        module = go->AddComponent<AdsInitializer>();
        module->adsProxy = controller->gameObject()->AddComponent<AdsProxy>();
        module->adsConfig = config;
        // The two defaults differ, so a test would notice the switches being swapped.
        config->interstitialAdsDefaultState = true;
        config->bannerAdsDefaultState = false;
        auto* save = go->AddComponent<SaveLoadProxy>();
        save->saveClientIDCloud = 151;
        module->saveLoadProxy = save;
        go->SetActive(true);
        e.RunFrame(kDt);
        // Clears whatever activation and the first frame left behind, so a save request seen later
        // comes from the test body.
        SaveLoadManager::ResetSharedState();
    }
    ~AdsInitializerTest() override { SaveLoadManager::ResetSharedState(); }
    std::string Capture() {
        std::string text;
        module->CaptureCloudState(text);
        return text;
    }
    AdsInitializer* module = nullptr;
};

TEST_F(AdsInitializerTest, ANewPlayerGetsTheDefaultSwitchesAndFullCaps) {
    module->RecreateCloudState(std::nullopt);
    EXPECT_TRUE(AdsController::GetInterstitialAdsStatus());
    EXPECT_FALSE(AdsController::GetBannerAdsStatus());
    EXPECT_EQ(AdsController::GetRewardedAdGlobalCap(), 5);
    // The match is exact, so field order counts, and the spots must come out sorted by name.
    EXPECT_EQ(Capture(),
              R"({"version":2,"interstitialAdsEnabled":true,"bannerAdsEnabled":false,"rewardedSpotCaps":[)"
              R"({"name":"bubble","cap":0},{"name":"energy","cap":3},{"name":"off","cap":5}],)"
              R"("rewardedGlobalCap":5,"firstRewardTime":0})");
}

TEST_F(AdsInitializerTest, ASpentCapAsksForBothSavesButTheRebuildDoesNot) {
    module->RecreateCloudState(std::nullopt);
    EXPECT_FALSE(SaveLoadManager::CloudSaveRequested());
    AdsController::RequestRewardedAd({0, "energy"});
    EXPECT_TRUE(SaveLoadManager::LocalSaveRequested());
    EXPECT_TRUE(SaveLoadManager::CloudSaveRequested());
}

TEST_F(AdsInitializerTest, AStoredStateComesBackAndAnExpiredWindowRefills) {
    struct Case {
        std::int64_t windowStart;
        std::int32_t globalCap;
        std::int32_t energyCap;
    };
    // The window is 3600 s; the clock reads 1'700'000'000.
    for (const Case& c : {Case{1'700'000'000 - 3600, 1, 1}, Case{1'700'000'000 - 3601, 5, 3}}) {
        SCOPED_TRACE(c.windowStart);
        // At an age of exactly 3600 s the stored caps of 1 and 1 survive; at 3601 s they refill to
        // 5 and 3.
        module->RecreateCloudState(
            R"({"version":2,"interstitialAdsEnabled":false,"bannerAdsEnabled":true,"rewardedSpotCaps":[{"name":"energy","cap":1}],)"
            R"("rewardedGlobalCap":1,"firstRewardTime":)" +
            std::to_string(c.windowStart) + "}");
        // Both switches are the reverse of the fixture's defaults, so falling back to those would
        // fail here, even when the window has expired.
        EXPECT_FALSE(AdsController::GetInterstitialAdsStatus());
        EXPECT_TRUE(AdsController::GetBannerAdsStatus());
        EXPECT_EQ(AdsController::GetRewardedAdGlobalCap(), c.globalCap);
        EXPECT_EQ(AdsController::GetRewardedAdSpotCaps().at("energy"), c.energyCap);
    }
}

TEST_F(AdsInitializerTest, AVersionOneRecordGetsEveryPlacementAtFullCapacity) {
    module->RecreateCloudState(R"({"version":1,"interstitialAdsEnabled":true,"bannerAdsEnabled":false,)"
                               R"("rewardedSpotCaps":[{"name":"energy","cap":0},{"name":"retired","cap":4}],)"
                               R"("rewardedGlobalCap":2,"firstRewardTime":1700000000})");
    // The stored 0 for "energy" is replaced by 3, and "retired", which is not among the configured
    // placements, is dropped.
    EXPECT_EQ(AdsController::GetRewardedAdSpotCaps(),
              (AdsController::Caps{{"energy", 3}, {"bubble", 0}, {"off", 5}}));
    EXPECT_EQ(AdsController::GetRewardedAdGlobalCap(), 2);  // the other fields stay
    // The window starts at the clock's current time, so it has not expired and the global cap of 2
    // is not refilled.
    EXPECT_EQ(AdsController::GetFirstRewardTime(), 1'700'000'000);
    EXPECT_EQ(Capture().substr(0, 12), R"({"version":2)");
}

TEST_F(AdsInitializerTest, AnUnreadableRecordStartsAsANewPlayer) {
    // Starting from 0 shows that the 5 below was set by the rebuild.
    AdsController::SetRewardedAdGlobalCap(0);
    module->RecreateCloudState(std::string_view("{\"version\":"));
    EXPECT_EQ(AdsController::GetRewardedAdGlobalCap(), 5);
    EXPECT_TRUE(Logged("[AdsInitializer] Unreadable ads record"));
}

TEST_F(AdsInitializerTest, TheNoAdsBannerFlagComesFromTheShopsConfiguration) {
    auto* shop = e.CreateAsset<IAPShopConfig>("IAPShopConfig");
    AdsProxy* proxy = module->adsProxy.get();
    EXPECT_FALSE(proxy->GetNoAdsBannerStatus());
    proxy->iapShopConfig = [shop] { return shop->GetNoAdsBannerStatus(); };
    EXPECT_FALSE(proxy->GetNoAdsBannerStatus());
    // Changed after the callback was installed and already called once, so the proxy must ask
    // again instead of keeping the first answer.
    shop->configData.showNoAdsBanner = true;
    EXPECT_TRUE(proxy->GetNoAdsBannerStatus());
}

}  // namespace
