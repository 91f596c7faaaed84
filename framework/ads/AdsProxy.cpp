/*
 * Loads an interstitial on creation when asked to, and between enable and disable loads another
 * after each successful show, provided the ads provider already exists when the component is
 * enabled.
 */
#include "framework/ads/AdsProxy.h"

namespace tolvanne {

void AdsProxy::Awake() {
    if (prepareInterstitialOnAwake) AdsController::LoadInterStitialAd();
}

void AdsProxy::OnEnable() {
    if (!prepareNextInterstitialAfterPreviousFinishes || listening_ || !AdsController::Provider()) return;
    subscriptions_.Add(AdsController::OnInterstitialAdShowSucceeded(), this, &AdsProxy::OnInterstitialShown);
    listening_ = true;
}

void AdsProxy::OnDisable() {
    if (!listening_) return;
    subscriptions_.Clear();
    listening_ = false;
}

void AdsProxy::OnInterstitialShown() {
    AdsController::LoadInterStitialAd();
}

}  // namespace tolvanne
