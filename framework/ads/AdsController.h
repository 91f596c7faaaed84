#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"
#include "framework/ads/AdSpotData.h"
#include "framework/ads/AdsConfig.h"
#include "framework/ads/IAdsProvider.h"
#include "framework/time/UnifiedTime.h"

namespace tolvanne {

// The ads layer: rewarded videos under a global and a per-placement cap with a reset window,
// interstitials under two switches and a readiness rule, a countdown that shows interstitials on a
// timer, and the banner. State and operations are static; AdsProxy forwards to them. Without a
// live controller the operations warn and answer false, 0 or empty.
class AdsController : public engine::Component {
public:
    using Caps = std::unordered_map<std::string, std::int32_t>;
    using QuestCount = std::function<std::int32_t()>;

    // Editor fields.
    engine::Ref<AdsConfig> config;
    // The completed-quest count of the meta map (the scene binds it: the framework does not see
    // the meta map).
    QuestCount metaMapProxy;
    engine::Ref<UnifiedTime> unifiedTime;

    // How the controller makes its provider (the scene sets it before the controller is created).
    static AdsProviderFactory providerFactory;

    static engine::Ref<AdsController> instance;

    // Rewarded videos.
    static bool IsRewardedAdAvailable(const AdSpotData& spotData);
    static void RequestRewardedAd(const AdSpotData& spotData);
    static bool IsRewardedAdSpotEnabled(const std::string& spotName);
    static std::int32_t GetMinimumQuestForRewardedAdSpot(const AdSpotData& spotData);
    static const Caps& GetRewardedAdSpotCaps() { return rewardedSpotCaps; }
    static void SetRewardedAdSpotCaps(Caps caps);
    static std::int32_t GetRewardedAdGlobalCap() { return rewardedGlobalCap; }
    static void SetRewardedAdGlobalCap(std::int32_t cap);
    static std::int64_t GetFirstRewardTime() { return firstRewardTime; }
    static void SetFirstRewardTime(std::int64_t timeStamp) { firstRewardTime = timeStamp; }
    static bool CheckIfNeedToResetRVCaps();
    static void ResetRewardedCaps();

    // Interstitials.
    static bool IsInterstitialReady(const AdSpotData& spotData);
    static void RequestInterstitialAd(const AdSpotData& spotData);
    static void LoadInterStitialAd();
    static void SetAdSpotData(const AdSpotData& data);
    static void StartTimerRoutine();
    static std::int32_t GetInterstitialFirstShowAtPlacement();
    static std::int32_t GetTaskAdsInterval();
    static bool GetInterstitialAdsStatus() { return interstitialAdsEnabled; }
    static void SetInterstitialAdsEnabled(bool enabled) { interstitialAdsEnabled = enabled; }
    static bool InterstitialAdsEnabled() { return interstitialAdsEnabled; }

    // Banner.
    static bool GetBannerAdsStatus() { return bannerAdsEnabled; }
    static bool BannerAdEnabled() { return bannerAdsEnabled; }
    static void SetBannerAdsStatus(bool enabled);
    static bool GetBannerAdsSpotEnabled();
    static std::int32_t GetMinimumLevelForBannerAdSpot(std::int32_t spotID);
    static void ShowBanner();
    static void HideBanner();

    static AdsConfig* GetConfig();

    static engine::Event<>& onInterstitialReset() { return onInterstitialReset_; }
    static engine::Event<>& onBannerStatusChanged() { return onBannerStatusChanged_; }

    // The provider's events (empty stand-ins while there is no provider, with a warning).
    static engine::Event<>& OnRewardedVideoAdOpened();
    static engine::Event<>& OnRewardedVideoAdClosed();
    static engine::Event<bool>& OnRewardedVideoAvailabilityChanged();
    static engine::Event<>& OnRewardedVideoAdStarted();
    static engine::Event<>& OnRewardedVideoAdEnded();
    // Features' payout listeners. The controller's own payout handler sits on the provider's event
    // underneath them, so clearing these leaves the interstitial reset in place.
    static engine::Event<>& OnRewardedVideoAdRewarded() { return rewardedListeners_; }
    static engine::Event<std::string>& OnRewardedVideoAdShowFailed();
    static engine::Event<>& OnRewardedVideoAdClicked();
    static engine::Event<>& OnInterstitialAdReady();
    static engine::Event<std::string>& OnInterstitialAdLoadFailed();
    static engine::Event<>& OnInterstitialAdShowSucceeded();
    static engine::Event<std::string>& OnInterstitialAdShowFailed();
    static engine::Event<>& OnInterstitialAdOpened();
    static engine::Event<>& OnInterstitialAdClicked();
    static engine::Event<>& OnInterstitialAdClosed();
    static void RemoveAllOnRewardedVideoAdRewardedListeners();

    // The live controller's caps event (an empty stand-in without one).
    static engine::Event<>& OnCapsChanged();

    // Read-outs for dumps and tests.
    double InterstitialShownTimestamp() const { return interstitialShownTimestamp; }
    double InterstitialTimeLeft() const { return interstitialTimeLeft; }
    const AdSpotData& InterstitialSpotData() const { return interstitialSpotData; }
    bool WasWatchingInterstitial() const { return wasWatchingInterstitial; }
    bool CountdownRunning() const { return timerRoutine.running(); }
    // The provider the controller made (dumps, tests).
    static IAdsProvider* Provider() { return provider_.get(); }

    // Back to a fresh run's static state (tests).
    static void ResetSharedState();

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;
    std::string typeName() const override { return "AdsController"; }

private:
    static bool HasInstance(const char* operation);
    static std::int64_t Now();
    bool IsIntervalDependency(const char* dependency) const;
    engine::Routine CountdownRoutine();
    void OnInterstitialFinished();
    void OnRewardedPayout();
    void OnInterstitialOpened();
    void OnInterstitialClosed();

    static inline std::shared_ptr<IAdsProvider> provider_;
    static inline Caps rewardedSpotCaps;
    static inline std::int32_t rewardedGlobalCap = 0;
    static inline std::int64_t firstRewardTime = 0;
    static inline bool interstitialAdsEnabled = false;
    static inline bool bannerAdsEnabled = true;
    static inline engine::Event<> onBannerStatusChanged_;
    static inline engine::Event<> onInterstitialReset_;
    static inline engine::Event<> rewardedListeners_;

    double interstitialShownTimestamp = 0;
    double interstitialTimeLeft = 0;
    AdSpotData interstitialSpotData;
    engine::RoutineHandle timerRoutine;
    double pauseTimestamp = 0;
    bool wasWatchingInterstitial = false;
    engine::Event<> onCapsChanged_;
    engine::Subscriptions subscriptions_;
    engine::Subscription interstitialReset_;
};

}  // namespace tolvanne
