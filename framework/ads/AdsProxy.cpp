#include "framework/ads/AdsProxy.h"

namespace tolvanne {

void AdsProxy::Awake() {
    if (prepareInterstitialOnAwake) AdsController::LoadInterStitialAd();
}

void AdsProxy::OnEnable() {
    if (!prepareNextInterstitialAfterPreviousFinishes || listening_ || !AdsController::Provider()) return;
    AdsController::OnInterstitialAdShowSucceeded().Add(this, &AdsProxy::OnInterstitialShown);
    listening_ = true;
}

void AdsProxy::OnDisable() {
    if (!listening_) return;
    if (AdsController::Provider())
        AdsController::OnInterstitialAdShowSucceeded().Remove(this, &AdsProxy::OnInterstitialShown);
    listening_ = false;
}

void AdsProxy::OnInterstitialShown() {
    AdsController::LoadInterStitialAd();
}

}  // namespace tolvanne
