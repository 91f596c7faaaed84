/*
 * Connects the framework's ads interface to the static calls of the SDK facade. Requests go
 * straight down; outcomes come back through two sets of subscriptions, one for interstitials and
 * one for rewarded videos, whose handlers raise the provider's own events. The matching Init
 * method has to run before an ad is requested, or its outcome does not reach this provider's
 * listeners.
 */
#include "sdk/adapters/ZKSDKAdsProvider.h"

#include "engine/diag/Debug.h"
#include "framework/ads/ConfigurableInterstitial.h"
#include "sdk/facade/ZKSDK.h"

namespace tolvanne {

// The facade's events outlive any provider: a provider that goes leaves them.
ZKSDKAdsProvider::~ZKSDKAdsProvider() {
    DeinitInterstitial();
    DeinitRewarded();
}

void ZKSDKAdsProvider::InitInterstitial() {
    // A repeated Init changes nothing; subscribing again would deliver each SDK event twice.
    if (interstitialOn_) return;
    interstitialOn_ = true;
    interstitial_.Add(ZKSDK::InterstitialDisplayEvent, this, &ZKSDKAdsProvider::OnInterstitialDisplay);
    interstitial_.Add(ZKSDK::InterstitialClickEvent, this, &ZKSDKAdsProvider::OnInterstitialClick);
    interstitial_.Add(ZKSDK::InterstitialFailEvent, this, &ZKSDKAdsProvider::OnInterstitialFail);
    interstitial_.Add(ZKSDK::InterstitialCloseEvent, this, &ZKSDKAdsProvider::OnInterstitialClose);
}

void ZKSDKAdsProvider::DeinitInterstitial() {
    if (!interstitialOn_) return;
    // Clearing the flag lets a later InitInterstitial subscribe afresh. The rewarded set is not
    // touched.
    interstitialOn_ = false;
    interstitial_.Clear();
}

void ZKSDKAdsProvider::InitRewarded() {
    if (rewardedOn_) return;
    rewardedOn_ = true;
    rewarded_.Add(ZKSDK::VideoDisplayEvent, this, &ZKSDKAdsProvider::OnVideoDisplay);
    rewarded_.Add(ZKSDK::VideoCancelEvent, this, &ZKSDKAdsProvider::OnVideoCancel);
    rewarded_.Add(ZKSDK::VideoClickEvent, this, &ZKSDKAdsProvider::OnVideoClick);
    rewarded_.Add(ZKSDK::VideoFailEvent, this, &ZKSDKAdsProvider::OnVideoFail);
    rewarded_.Add(ZKSDK::VideoSuccessEvent, this, &ZKSDKAdsProvider::OnVideoSuccess);
}

void ZKSDKAdsProvider::DeinitRewarded() {
    if (!rewardedOn_) return;
    rewardedOn_ = false;
    rewarded_.Clear();
}

bool ZKSDKAdsProvider::IsRewardedAdAvailable(const AdSpotData& spotData) {
    return ZKSDK::IsRewardedReady(spotData.placementName, true);
}

void ZKSDKAdsProvider::RequestRewardedAd(const AdSpotData& spotData) {
    engine::Debug::Log("[ADS] Starting ad at placement " + spotData.placementName);
    // The interstitial timer restarts at the request, before the outcome is known, so a video that
    // then fails has still reset it.
    ConfigurableInterstitial::ResetTimer();
    ZKSDK::ShowRewarded(spotData.placementName);
}

void ZKSDKAdsProvider::LoadInterStitialAd() {
    // Caching names no placement; that is given only when the interstitial is shown.
    ZKSDK::StartCachingInterstitial();
}

void ZKSDKAdsProvider::RequestInterstitialAd(const AdSpotData& spotData) {
    ZKSDK::ShowInterstitial(spotData.placementName);
}

void ZKSDKAdsProvider::RequestInterstitialAd(const std::string& spotName) {
    ZKSDK::ShowInterstitial(spotName);
}

bool ZKSDKAdsProvider::IsInterstitialReady(const AdSpotData& spotData) {
    return ZKSDK::IsInterstitialReady(spotData.placementName);
}

void ZKSDKAdsProvider::ShowBanner() {
    ZKSDK::ShowBanner();
}

void ZKSDKAdsProvider::HideBanner() {
    ZKSDK::HideBanner();
}

}  // namespace tolvanne
