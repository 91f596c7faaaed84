/*
 * Stands in for an ad network in tests: queries answer from public flags, requests are appended to
 * lists, and lifecycle calls only bump counters. None of the methods raises an event, so a test
 * plays the network by invoking the public event members that the accessors hand out by reference.
 * Rewarded and interstitial ads keep separate events and request lists but share the init and
 * deinit counters.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "framework/ads/IAdsProvider.h"

namespace tolvanne::adstest {

// An ads provider that answers what the test sets and records what it was asked.
class FakeAdsProvider : public IAdsProvider {
public:
    // Both flags start true, so a test of the no-ad path must clear them itself.
    bool rewardedAvailable = true;
    bool interstitialReady = true;
    std::vector<std::string> rewardedRequests;
    std::vector<std::string> interstitialRequests;
    int loads = 0;
    int bannerShows = 0;
    int bannerHides = 0;
    // InitRewarded and InitInterstitial both count here, so starting each format once gives 2;
    // deinits works the same way.
    int inits = 0;
    int deinits = 0;

    engine::Event<> opened, closed, started, ended, rewarded, rvClicked;
    engine::Event<bool> availability;
    engine::Event<std::string> rvFailed;
    engine::Event<> ready, shown, clicked, iOpened, iClosed;
    engine::Event<std::string> loadFailed, showFailed;

    engine::Event<>& onRewardedVideoAdOpened() override { return opened; }
    engine::Event<>& onRewardedVideoAdClosed() override { return closed; }
    engine::Event<bool>& onRewardedVideoAvailabilityChanged() override { return availability; }
    engine::Event<>& onRewardedVideoAdStarted() override { return started; }
    engine::Event<>& onRewardedVideoAdEnded() override { return ended; }
    engine::Event<>& onRewardedVideoAdRewarded() override { return rewarded; }
    engine::Event<std::string>& onRewardedVideoAdShowFailed() override { return rvFailed; }
    engine::Event<>& onRewardedVideoAdClicked() override { return rvClicked; }
    void InitRewarded() override { ++inits; }
    void DeinitRewarded() override { ++deinits; }
    bool IsRewardedAdAvailable(const AdSpotData&) override { return rewardedAvailable; }
    // Keeps only the placement name. A flow that waits for an outcome stays open until the test
    // invokes rewarded, closed or rvFailed.
    void RequestRewardedAd(const AdSpotData& spot) override {
        rewardedRequests.push_back(spot.placementName);
    }
    void RemoveAllOnRewardedVideoAdRewardedListeners() override { rewarded.RemoveAll(); }

    engine::Event<>& onInterstitialAdReady() override { return ready; }
    engine::Event<std::string>& onInterstitialAdLoadFailed() override { return loadFailed; }
    engine::Event<>& onInterstitialAdShowSucceeded() override { return shown; }
    engine::Event<std::string>& onInterstitialAdShowFailed() override { return showFailed; }
    engine::Event<>& onInterstitialAdClicked() override { return clicked; }
    engine::Event<>& onInterstitialAdOpened() override { return iOpened; }
    engine::Event<>& onInterstitialAdClosed() override { return iClosed; }
    void InitInterstitial() override { ++inits; }
    void DeinitInterstitial() override { ++deinits; }
    void LoadInterStitialAd() override { ++loads; }
    void RequestInterstitialAd(const AdSpotData& spot) override {
        interstitialRequests.push_back(spot.placementName);
    }
    // Writes to the same list as the overload above, so the list does not tell which overload was
    // called.
    void RequestInterstitialAd(const std::string& name) override { interstitialRequests.push_back(name); }
    bool IsInterstitialReady(const AdSpotData&) override { return interstitialReady; }

    void ShowBanner() override { ++bannerShows; }
    void HideBanner() override { ++bannerHides; }
};

}  // namespace tolvanne::adstest
