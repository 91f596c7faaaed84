/*
 * Declares an abstract contract for interstitials: callers issue requests through methods and
 * learn the outcome through events. The events are returned by reference, so the implementation
 * owns them and must keep them alive while listeners use them.
 */
#pragma once
#include <string>

#include "engine/core/Event.h"
#include "framework/ads/AdSpotData.h"

namespace tolvanne {

// The interstitial side of an ads provider. Listeners join and leave the events directly.
class IAdsProviderInterstitial {
public:
    virtual ~IAdsProviderInterstitial() = default;

    virtual engine::Event<>& onInterstitialAdReady() = 0;
    virtual engine::Event<std::string>& onInterstitialAdLoadFailed() = 0;
    virtual engine::Event<>& onInterstitialAdShowSucceeded() = 0;
    virtual engine::Event<std::string>& onInterstitialAdShowFailed() = 0;
    virtual engine::Event<>& onInterstitialAdClicked() = 0;
    virtual engine::Event<>& onInterstitialAdOpened() = 0;
    virtual engine::Event<>& onInterstitialAdClosed() = 0;

    virtual void InitInterstitial() = 0;
    virtual void DeinitInterstitial() = 0;
    virtual void LoadInterStitialAd() = 0;
    virtual void RequestInterstitialAd(const AdSpotData& spotData) = 0;
    // Both overloads are pure, so a concrete provider has to implement the request by spot data
    // and by name.
    virtual void RequestInterstitialAd(const std::string& spotName) = 0;
    virtual bool IsInterstitialReady(const AdSpotData& spotData) = 0;
};

}  // namespace tolvanne
