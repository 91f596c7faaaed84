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
    if (interstitialOn_) return;
    interstitialOn_ = true;
    ZKSDK::InterstitialDisplayEvent.Add(this, &ZKSDKAdsProvider::OnInterstitialDisplay);
    ZKSDK::InterstitialClickEvent.Add(this, &ZKSDKAdsProvider::OnInterstitialClick);
    ZKSDK::InterstitialFailEvent.Add(this, &ZKSDKAdsProvider::OnInterstitialFail);
    ZKSDK::InterstitialCloseEvent.Add(this, &ZKSDKAdsProvider::OnInterstitialClose);
}

void ZKSDKAdsProvider::DeinitInterstitial() {
    if (!interstitialOn_) return;
    interstitialOn_ = false;
    ZKSDK::InterstitialDisplayEvent.Remove(this, &ZKSDKAdsProvider::OnInterstitialDisplay);
    ZKSDK::InterstitialClickEvent.Remove(this, &ZKSDKAdsProvider::OnInterstitialClick);
    ZKSDK::InterstitialFailEvent.Remove(this, &ZKSDKAdsProvider::OnInterstitialFail);
    ZKSDK::InterstitialCloseEvent.Remove(this, &ZKSDKAdsProvider::OnInterstitialClose);
}

void ZKSDKAdsProvider::InitRewarded() {
    if (rewardedOn_) return;
    rewardedOn_ = true;
    ZKSDK::VideoDisplayEvent.Add(this, &ZKSDKAdsProvider::OnVideoDisplay);
    ZKSDK::VideoCancelEvent.Add(this, &ZKSDKAdsProvider::OnVideoCancel);
    ZKSDK::VideoClickEvent.Add(this, &ZKSDKAdsProvider::OnVideoClick);
    ZKSDK::VideoFailEvent.Add(this, &ZKSDKAdsProvider::OnVideoFail);
    ZKSDK::VideoSuccessEvent.Add(this, &ZKSDKAdsProvider::OnVideoSuccess);
}

void ZKSDKAdsProvider::DeinitRewarded() {
    if (!rewardedOn_) return;
    rewardedOn_ = false;
    ZKSDK::VideoDisplayEvent.Remove(this, &ZKSDKAdsProvider::OnVideoDisplay);
    ZKSDK::VideoCancelEvent.Remove(this, &ZKSDKAdsProvider::OnVideoCancel);
    ZKSDK::VideoClickEvent.Remove(this, &ZKSDKAdsProvider::OnVideoClick);
    ZKSDK::VideoFailEvent.Remove(this, &ZKSDKAdsProvider::OnVideoFail);
    ZKSDK::VideoSuccessEvent.Remove(this, &ZKSDKAdsProvider::OnVideoSuccess);
}

bool ZKSDKAdsProvider::IsRewardedAdAvailable(const AdSpotData& spotData) {
    return ZKSDK::IsRewardedReady(spotData.placementName, true);
}

void ZKSDKAdsProvider::RequestRewardedAd(const AdSpotData& spotData) {
    engine::Debug::Log("[ADS] Starting ad at placement " + spotData.placementName);
    ConfigurableInterstitial::ResetTimer();
    ZKSDK::ShowRewarded(spotData.placementName);
}

void ZKSDKAdsProvider::LoadInterStitialAd() {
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
