/*
 * Builds the shared scene for the ads tests: an engine, a fixed clock, a configuration with known
 * rows and factories that hand out fake providers. Constructing AdsScene prepares all of this but
 * makes no controller; a fixture calls MakeController, after which provider() is usable. Tests
 * then change the configuration or quest count, run frames with Seconds and search the captured
 * log with Logged.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/FakeTimeProvider.h"
#include "framework/ads/AdsConfig.h"
#include "framework/ads/AdsController.h"
#include "framework/ads/ConfigurableInterstitial.h"
#include "framework/ads/FakeAdsProvider.h"
#include "framework/time/UnifiedTime.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne::adstest {

// A scene with the ads controller over a fake provider, a configuration whose remote value has
// been accepted and a unified clock on the engine's manual clock. Every provider the factory made
// is kept, first the controller's.
struct AdsScene {
    static constexpr double kDt = 1.0 / 50;
    // Declared first and so destroyed last, after the members that point at objects living in it.
    engine::Engine e;
    // Plain observers: the shared pointer returned by the factory is what keeps a provider alive.
    std::vector<FakeAdsProvider*> providers;
    AdsConfig* config = nullptr;
    frameworktest::FakeTimeProvider* clock = nullptr;
    AdsController* controller = nullptr;
    std::int32_t completedQuests = 0;
    std::vector<std::string> log;
    int logListener = 0;

    AdsScene() {
        engine::Debug::SetEchoToStderr(false);
        logListener = engine::Debug::AddListener(
            [this](const engine::LogEntry& entry) { log.push_back(entry.message); });
        // Clearing comes before the factories are set, so it cannot undo them.
        AdsController::ResetSharedState();
        ConfigurableInterstitial::ResetSharedState();
        AdsController::providerFactory = [this] {
            auto made = std::make_shared<FakeAdsProvider>();
            providers.push_back(made.get());
            return made;
        };
        // Both factories append to the same list, so its order is the order of creation across the
        // two classes.
        ConfigurableInterstitial::providerFactory = AdsController::providerFactory;
        e.clock().setUtcSeconds(1'700'000'000);
        clock = engine::GameObject::Create("Login")->AddComponent<frameworktest::FakeTimeProvider>();
        UnifiedTimeController::Initialize(clock);
        config = e.CreateAsset<AdsConfig>("AdsConfig");
        config->configData = Record();
        config->configDataDefault = Record();
        // The fallbacks differ from the record's values (7 against 2, 1 and 0; 11 against 4), so a
        // test can tell which source answered.
        config->rewardedAdSpotEnabled_Def = false;
        config->minimumQuestForRewardedAdSpot_Def = 7;
        config->interstitialSpotEnabled_Def = true;
        config->minimumQuestForInterstitialSpot_Def = 9;
        config->frequencyForInterstitialSpot_Def = 4;
        config->bannerSpotEnabled_Def = false;
        config->minimumLevelForBannerSpot_Def = 11;
        Accept();
    }
    ~AdsScene() {
        // The listener writes to this scene's log, so it has to go before the log is destroyed.
        engine::Debug::RemoveListener(logListener);
        AdsController::ResetSharedState();
        ConfigurableInterstitial::ResetSharedState();
    }

    static AdsData Record() {
        AdsData d;
        // Columns are name, enabled, minimum quest and cap. The interstitial rows hold enabled,
        // minimum quest and frequency, the banner row enabled and minimum level.
        d.rewardedAdSpotSettings = {{"energy", true, 2, 3}, {"bubble", true, 1, 0}, {"off", false, 0, 5}};
        d.interstitialAdSpotSettings = {{true, 3, 2}, {false, 5, 6}};
        d.bannerAdSpotSettings = {{true, 4}};
        d.INTERSTITIAL_AD_TIME_INTERVAL = 60;
        d.INTERSTITIAL_AD_FREQUENCY_INTERVAL = 3;
        d.INTERSTITIAL_AD_INTERVAL_DEPENDENCY = "OR";
        d.INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT = 2;
        d.INTERSTITIALS_ACTIVE = true;
        d.RV_RESET_INT_QUEUE = true;
        d.RV_GLOBAL_CAP = 5;
        d.RV_RESET_TIME_IN_SECONDS = 3600;
        d.bannerEnable = true;
        return d;
    }
    // The remote value arrives: the name map fills.
    void Accept() {
        config->initialized = true;
        config->OnEnable();
    }

    // The object stays inactive until the configuration and quest source are set, so the
    // controller wakes with both. The quest count is read through the scene, so later changes to
    // completedQuests take effect. A second call replaces the stored pointer.
    AdsController* MakeController() {
        auto* go = engine::GameObject::Create("Ads");
        go->SetActive(false);
        controller = go->AddComponent<AdsController>();
        controller->config = config;
        controller->metaMapProxy = [this] { return completedQuests; };
        go->SetActive(true);
        return controller;
    }
    // Needs a controller to have been made first; the list is empty before that.
    FakeAdsProvider& provider() { return *providers.front(); }
    // Rounds to the nearest whole frame instead of truncating: 61 s is 3050 frames of 0.02 s.
    void Seconds(double s) { e.RunFrames(static_cast<int>(s / kDt + 0.5), kDt); }
    // Matches part of a line anywhere in the log since the scene began or the log was last
    // cleared, so an old message can satisfy a later check.
    bool Logged(const std::string& text) const {
        for (const auto& line : log)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace tolvanne::adstest
