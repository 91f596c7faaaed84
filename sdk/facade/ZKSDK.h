#pragma once
#include <string>

#include "engine/core/Event.h"

namespace tolvanne {

// The publisher SDK's static ad API, as far as the framework's ads adapter uses it, over the
// platform's ad mediation client. The events carry no arguments, as the SDK's do.
class ZKSDK {
public:
    static bool IsInterstitialReady(const std::string& placement);
    // Shows nothing while the no-ads flag is set.
    static void ShowInterstitial(const std::string& placement);
    static bool IsRewardedReady(const std::string& placement, bool withCP);
    static void ShowRewarded(const std::string& placement);
    static void ShowBanner();
    static void HideBanner();
    static void StartCachingInterstitial();
    static void SetNoAds(bool on) { noAds = on; }
    static bool NoAds() { return noAds; }

    static engine::Event<> VideoSuccessEvent;
    static engine::Event<> VideoFailEvent;
    static engine::Event<> VideoCancelEvent;
    static engine::Event<> VideoDisplayEvent;
    static engine::Event<> VideoClickEvent;
    static engine::Event<> InterstitialCloseEvent;
    static engine::Event<> InterstitialDisplayEvent;
    static engine::Event<> InterstitialClickEvent;
    static engine::Event<> InterstitialFailEvent;

    // Connects the mediation client's callbacks to the events (once per run; again after Reset).
    static void Connect();
    static void Reset();

private:
    static inline bool noAds = false;
    static inline bool connected = false;
};

}  // namespace tolvanne
