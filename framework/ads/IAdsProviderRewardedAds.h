/*
 * Declares an abstract contract for rewarded ads, with requests as methods and results as events.
 * The implementation owns the events it returns by reference and must keep them alive while
 * listeners use them.
 */
#pragma once
#include <string>

#include "engine/core/Event.h"
#include "framework/ads/AdSpotData.h"

namespace tolvanne {

// The rewarded side of an ads provider. Listeners join and leave the events directly.
class IAdsProviderRewardedAds {
public:
    virtual ~IAdsProviderRewardedAds() = default;

    virtual engine::Event<>& onRewardedVideoAdOpened() = 0;
    virtual engine::Event<>& onRewardedVideoAdClosed() = 0;
    virtual engine::Event<bool>& onRewardedVideoAvailabilityChanged() = 0;
    virtual engine::Event<>& onRewardedVideoAdStarted() = 0;
    virtual engine::Event<>& onRewardedVideoAdEnded() = 0;
    virtual engine::Event<>& onRewardedVideoAdRewarded() = 0;
    virtual engine::Event<std::string>& onRewardedVideoAdShowFailed() = 0;
    virtual engine::Event<>& onRewardedVideoAdClicked() = 0;

    virtual void InitRewarded() = 0;
    virtual void DeinitRewarded() = 0;
    virtual bool IsRewardedAdAvailable(const AdSpotData& spotData) = 0;
    virtual void RequestRewardedAd(const AdSpotData& spotData) = 0;
    // Takes no token or owner, so a caller cannot limit the removal to its own listeners.
    virtual void RemoveAllOnRewardedVideoAdRewardedListeners() = 0;
};

}  // namespace tolvanne
