/*
 * Declares the provider, which owns the event objects the framework listens to and hands them out
 * by reference. The SDK's notifications arrive in the private handlers, and each handler raises
 * one of those events under the framework's name for it. Interstitials and rewarded videos have
 * separate flags and subscription sets, so either can be switched on or off alone.
 */
#pragma once
#include <string>

#include "engine/core/Subscriptions.h"
#include "framework/ads/IAdsProvider.h"

namespace tolvanne {

// The framework's ads provider over the SDK facade. The SDK's notifications are shared, so every
// provider object hears every interstitial and video of the SDK.
class ZKSDKAdsProvider : public IAdsProvider {
public:
    ~ZKSDKAdsProvider() override;

    // The returned event is a member of this object, so the reference is good only while the
    // provider lives.
    engine::Event<>& onRewardedVideoAdOpened() override { return rvOpened_; }
    engine::Event<>& onRewardedVideoAdClosed() override { return rvClosed_; }
    engine::Event<bool>& onRewardedVideoAvailabilityChanged() override { return rvAvailability_; }
    engine::Event<>& onRewardedVideoAdStarted() override { return rvStarted_; }
    engine::Event<>& onRewardedVideoAdEnded() override { return rvEnded_; }
    engine::Event<>& onRewardedVideoAdRewarded() override { return rvRewarded_; }
    engine::Event<std::string>& onRewardedVideoAdShowFailed() override { return rvFailed_; }
    engine::Event<>& onRewardedVideoAdClicked() override { return rvClicked_; }
    void InitRewarded() override;
    void DeinitRewarded() override;
    bool IsRewardedAdAvailable(const AdSpotData& spotData) override;
    void RequestRewardedAd(const AdSpotData& spotData) override;
    // Drops the reward listeners of every caller at once; the other video events keep theirs.
    void RemoveAllOnRewardedVideoAdRewardedListeners() override { rvRewarded_.RemoveAll(); }

    engine::Event<>& onInterstitialAdReady() override { return iReady_; }
    engine::Event<std::string>& onInterstitialAdLoadFailed() override { return iLoadFailed_; }
    engine::Event<>& onInterstitialAdShowSucceeded() override { return iShown_; }
    engine::Event<std::string>& onInterstitialAdShowFailed() override { return iFailed_; }
    engine::Event<>& onInterstitialAdClicked() override { return iClicked_; }
    engine::Event<>& onInterstitialAdOpened() override { return iOpened_; }
    engine::Event<>& onInterstitialAdClosed() override { return iClosed_; }
    void InitInterstitial() override;
    void DeinitInterstitial() override;
    void LoadInterStitialAd() override;
    void RequestInterstitialAd(const AdSpotData& spotData) override;
    void RequestInterstitialAd(const std::string& spotName) override;
    bool IsInterstitialReady(const AdSpotData& spotData) override;

    void ShowBanner() override;
    void HideBanner() override;

private:
    // An interstitial coming on screen is reported as a successful show, while the same notice for
    // a video is reported as opened.
    void OnInterstitialDisplay() { iShown_.Invoke(); }
    void OnInterstitialClick() { iClicked_.Invoke(); }
    // The handler receives no reason from the SDK, so listeners get this fixed text.
    void OnInterstitialFail() { iFailed_.Invoke("ZKSDK interstitial ad failed"); }
    void OnInterstitialClose() { iClosed_.Invoke(); }
    void OnVideoDisplay() { rvOpened_.Invoke(); }
    // A cancelled video reaches listeners as closed; a completed one is reported by OnVideoSuccess
    // as rewarded instead.
    void OnVideoCancel() { rvClosed_.Invoke(); }
    void OnVideoClick() { rvClicked_.Invoke(); }
    void OnVideoFail() { rvFailed_.Invoke("ZKSDK rewarded video ad failed"); }
    void OnVideoSuccess() { rvRewarded_.Invoke(); }

    // Each flag is true while its subscription set is filled, which makes repeated Init and Deinit
    // calls harmless.
    bool interstitialOn_ = false;
    bool rewardedOn_ = false;
    engine::Event<> rvOpened_, rvClosed_, rvStarted_, rvEnded_, rvRewarded_, rvClicked_;
    engine::Event<bool> rvAvailability_;
    engine::Event<std::string> rvFailed_;
    engine::Event<> iReady_, iShown_, iClicked_, iOpened_, iClosed_;
    engine::Event<std::string> iLoadFailed_, iFailed_;
    engine::Subscriptions interstitial_;
    engine::Subscriptions rewarded_;
};

}  // namespace tolvanne
