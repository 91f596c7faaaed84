/*
 * Gives scene features an object through which to reach the static AdsController. The forwarding
 * methods are const and store nothing here, so several proxies all act on the same controller
 * state. The proxy's own state is its editor fields and the subscription that loads the next
 * interstitial, which lives from OnEnable to OnDisable. Listeners added through the Add/Remove
 * pairs go directly onto the controller's events, outside that subscription: disabling the proxy
 * does not remove them, and whoever adds one must remove it.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Subscriptions.h"
#include "framework/ads/AdSpotData.h"
#include "framework/ads/AdsController.h"

namespace tolvanne {

// Forwards to the ads layer's static controller, for features that hold a reference set in the
// editor. It can preload an interstitial when created and the next one after each shown one.
class AdsProxy : public engine::Component {
public:
    // Editor fields.
    bool prepareInterstitialOnAwake = false;
    // Read when the component is enabled: switching it on later has no effect until the next
    // OnEnable, and switching it off later does not end a subscription already made.
    bool prepareNextInterstitialAfterPreviousFinishes = false;
    // The shop's purchase configuration's no-ads banner flag (the scene binds it: the framework
    // does not see the shop).
    std::function<bool()> iapShopConfig;

    bool IsRewardedAdAvailable(const AdSpotData& spotData) const {
        return AdsController::IsRewardedAdAvailable(spotData);
    }
    void RequestRewardedAd(const AdSpotData& spotData) const { AdsController::RequestRewardedAd(spotData); }
    bool IsRewardedAdSpotEnabled(const std::string& spotName) const {
        return AdsController::IsRewardedAdSpotEnabled(spotName);
    }
    std::int32_t GetMinimumQuestForRewardedAdSpot(const AdSpotData& spotData) const {
        return AdsController::GetMinimumQuestForRewardedAdSpot(spotData);
    }
    // Returned as a const reference: to change the caps, copy them, edit the copy and pass it to
    // SetRewardedAdSpotCaps.
    const AdsController::Caps& GetRewardedAdSpotCaps() const {
        return AdsController::GetRewardedAdSpotCaps();
    }
    void SetRewardedAdSpotCaps(AdsController::Caps caps) const {
        AdsController::SetRewardedAdSpotCaps(std::move(caps));
    }
    std::int32_t GetRewardedAdGlobalCap() const { return AdsController::GetRewardedAdGlobalCap(); }
    void SetRewardedAdGlobalCap(std::int32_t cap) const { AdsController::SetRewardedAdGlobalCap(cap); }
    std::int64_t GetFirstRewardTime() const { return AdsController::GetFirstRewardTime(); }
    void SetFirstRewardTime(std::int64_t timeStamp) const { AdsController::SetFirstRewardTime(timeStamp); }
    bool CheckIfNeedToResetRVCaps() const { return AdsController::CheckIfNeedToResetRVCaps(); }
    void ResetRewardedCaps() const { AdsController::ResetRewardedCaps(); }

    bool IsInterstitialReady(const AdSpotData& spotData) const {
        return AdsController::IsInterstitialReady(spotData);
    }
    // Goes straight to the controller. The named-moment rules are applied by
    // ConfigurableInterstitial::ShowInterstitialAdIfCan, not here.
    void RequestInterstitialAd(const AdSpotData& spotData) const {
        AdsController::RequestInterstitialAd(spotData);
    }
    void LoadNextInterstitial() const { AdsController::LoadInterStitialAd(); }
    void InitializeInterstitialAdSpotData(const AdSpotData& spotData) const {
        AdsController::SetAdSpotData(spotData);
    }
    void StartTimerRoutine() const { AdsController::StartTimerRoutine(); }
    std::int32_t GetInterstitialFirstShowAtPlacement() const {
        return AdsController::GetInterstitialFirstShowAtPlacement();
    }
    std::int32_t GetTaskAdsInterval() const { return AdsController::GetTaskAdsInterval(); }
    // The same controller value that ConfigurableInterstitial::Permits reads, so false here also
    // blocks the interstitials asked for by name.
    bool GetInterstitialAdsStatus() const { return AdsController::GetInterstitialAdsStatus(); }
    void SetInterstitialAdsStatus(bool enabled) const { AdsController::SetInterstitialAdsEnabled(enabled); }
    bool InterstitialAdsEnabled() const { return AdsController::InterstitialAdsEnabled(); }

    bool GetBannerAdsStatus() const { return AdsController::GetBannerAdsStatus(); }
    bool BannerAdEnabled() const { return AdsController::BannerAdEnabled(); }
    void SetBannerAdsStatus(bool enabled) const { AdsController::SetBannerAdsStatus(enabled); }
    bool GetBannerAdSpotEnabled() const { return AdsController::GetBannerAdsSpotEnabled(); }
    std::int32_t GetMinimumLevelForBannerAdSpot(std::int32_t spotID) const {
        return AdsController::GetMinimumLevelForBannerAdSpot(spotID);
    }
    void ShowBanner() const { AdsController::ShowBanner(); }
    void HideBanner() const { AdsController::HideBanner(); }
    // An unbound function counts as "no-ads not bought": the result is then false instead of a
    // std::bad_function_call.
    bool GetNoAdsBannerStatus() const { return iapShopConfig && iapShopConfig(); }
    AdsConfig* GetConfig() const { return AdsController::GetConfig(); }

    // Takes no listener, so unlike the Remove half of a pair it cannot be limited to the caller's
    // own handler.
    void RemoveAllOnRewardedVideoAdRewardedListeners() const {
        AdsController::RemoveAllOnRewardedVideoAdRewardedListeners();
    }

    // Add/remove pairs: (object, member) listeners and lambdas (removed by their token).
#define TOLVANNE_ADS_PAIR(Name, eventOf, ...)                                              \
    template <class T>                                                                     \
    void Add##Name##Listener(T* obj, void (T::*method)(__VA_ARGS__)) const {               \
        eventOf.Add(obj, method);                                                          \
    }                                                                                      \
    template <class T>                                                                     \
    void Remove##Name##Listener(T* obj, void (T::*method)(__VA_ARGS__)) const {            \
        eventOf.Remove(obj, method);                                                       \
    }                                                                                      \
    engine::ListenerToken Add##Name##Listener(std::function<void(__VA_ARGS__)> fn) const { \
        return eventOf.Add(std::move(fn));                                                 \
    }                                                                                      \
    void Remove##Name##Listener(engine::ListenerToken token) const {                       \
        eventOf.Remove(token);                                                             \
    }
    // Each use yields two Add and two Remove overloads. The arguments after the event are the
    // listener's parameter types: here there are none, so listeners are void(), while
    // OnInterstitialAdLoadFailed below takes void(std::string). The event expression is pasted
    // into the bodies and evaluated afresh at each call, so Remove acts on whatever event the
    // accessor returns at that moment. A lambda is removed by the token its Add returned; once
    // that token is discarded, the pair offers no way to remove that listener.
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdOpened, AdsController::OnRewardedVideoAdOpened())
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdClosed, AdsController::OnRewardedVideoAdClosed())
    TOLVANNE_ADS_PAIR(OnRewardedVideoAvailabilityChanged, AdsController::OnRewardedVideoAvailabilityChanged(),
                      bool)
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdStarted, AdsController::OnRewardedVideoAdStarted())
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdEnded, AdsController::OnRewardedVideoAdEnded())
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdRewarded, AdsController::OnRewardedVideoAdRewarded())
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdShowFailed, AdsController::OnRewardedVideoAdShowFailed(), std::string)
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdClicked, AdsController::OnRewardedVideoAdClicked())
    TOLVANNE_ADS_PAIR(OnInterstitialAdReady, AdsController::OnInterstitialAdReady())
    TOLVANNE_ADS_PAIR(OnInterstitialAdLoadFailed, AdsController::OnInterstitialAdLoadFailed(), std::string)
    TOLVANNE_ADS_PAIR(OnInterstitialAdShowSucceeded, AdsController::OnInterstitialAdShowSucceeded())
    TOLVANNE_ADS_PAIR(OnInterstitialAdShowFailed, AdsController::OnInterstitialAdShowFailed(), std::string)
    TOLVANNE_ADS_PAIR(OnInterstitialAdOpened, AdsController::OnInterstitialAdOpened())
    TOLVANNE_ADS_PAIR(OnInterstitialAdClicked, AdsController::OnInterstitialAdClicked())
    TOLVANNE_ADS_PAIR(OnInterstitialAdClosed, AdsController::OnInterstitialAdClosed())
    TOLVANNE_ADS_PAIR(OnInterstitialReset, AdsController::onInterstitialReset())
    TOLVANNE_ADS_PAIR(OnBannerSatusChanged, AdsController::onBannerStatusChanged())
    TOLVANNE_ADS_PAIR(OnCapsChanged, AdsController::OnCapsChanged())
#undef TOLVANNE_ADS_PAIR

    void Awake() override;
    // If the provider does not exist yet, nothing is subscribed and nothing retries; the next
    // chance is another disable and enable.
    void OnEnable() override;
    void OnDisable() override;
    std::string typeName() const override {
        return "AdsProxy";
    }

private:
    void OnInterstitialShown();
    // True exactly while the show-succeeded subscription exists. It keeps a repeated OnEnable from
    // subscribing twice, which would load two interstitials after one show.
    bool listening_ = false;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
