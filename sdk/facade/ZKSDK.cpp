/*
 * Forwards ad calls to the platform's ad client and turns that client's callbacks into static
 * events without arguments. Each ad call connects first, so the listener is in place before an ad
 * can be shown, whichever call comes first. While the no-ads flag is set, interstitial and banner
 * requests stop here, but rewarded ones still go through. The readiness queries do not look at the
 * flag.
 */
#include "sdk/facade/ZKSDK.h"

#include "engine/ads/AdsClient.h"

namespace tolvanne {

engine::Event<> ZKSDK::VideoSuccessEvent;
engine::Event<> ZKSDK::VideoFailEvent;
engine::Event<> ZKSDK::VideoCancelEvent;
engine::Event<> ZKSDK::VideoDisplayEvent;
engine::Event<> ZKSDK::VideoClickEvent;
engine::Event<> ZKSDK::InterstitialCloseEvent;
engine::Event<> ZKSDK::InterstitialDisplayEvent;
engine::Event<> ZKSDK::InterstitialClickEvent;
engine::Event<> ZKSDK::InterstitialFailEvent;

void ZKSDK::Connect() {
    if (connected) return;
    connected = true;
    engine::AdsClient::Listener l;
    // The lambdas capture nothing and reach the static events directly. The string arguments are
    // dropped, so a subscriber cannot tell from the event which placement it concerns.
    l.interstitialDisplay = [](const std::string&) { InterstitialDisplayEvent.Invoke(); };
    l.interstitialClick = [](const std::string&) { InterstitialClickEvent.Invoke(); };
    l.interstitialClose = [](const std::string&) { InterstitialCloseEvent.Invoke(); };
    l.interstitialFail = [](const std::string&, const std::string&) { InterstitialFailEvent.Invoke(); };
    l.videoDisplay = [](const std::string&) { VideoDisplayEvent.Invoke(); };
    l.videoCancel = [](const std::string&) { VideoCancelEvent.Invoke(); };
    l.videoClick = [](const std::string&) { VideoClickEvent.Invoke(); };
    l.videoSuccess = [](const std::string&) { VideoSuccessEvent.Invoke(); };
    l.videoFail = [](const std::string&, const std::string&) { VideoFailEvent.Invoke(); };
    engine::AdsClient::SetListener(std::move(l));
}

// Removes the subscribers but makes no call to the ad client. With the connected flag cleared, the
// next ad call sets a new listener; handlers have to be added again by their owners.
void ZKSDK::Reset() {
    connected = false;
    noAds = false;
    for (engine::Event<>* e : {&VideoSuccessEvent, &VideoFailEvent, &VideoCancelEvent, &VideoDisplayEvent,
                               &VideoClickEvent, &InterstitialCloseEvent, &InterstitialDisplayEvent,
                               &InterstitialClickEvent, &InterstitialFailEvent})
        e->RemoveAll();
}

bool ZKSDK::IsInterstitialReady(const std::string& placement) {
    Connect();
    return engine::AdsClient::HasInterstitial(placement);
}

void ZKSDK::ShowInterstitial(const std::string& placement) {
    Connect();
    if (noAds) return;
    engine::AdsClient::ShowInterstitial(placement);
}

bool ZKSDK::IsRewardedReady(const std::string& placement, bool) {
    Connect();
    return engine::AdsClient::HasRewardedVideo(placement);
}

void ZKSDK::ShowRewarded(const std::string& placement) {
    Connect();
    engine::AdsClient::ShowRewardedVideo(placement);
}

void ZKSDK::ShowBanner() {
    Connect();
    if (!noAds) engine::AdsClient::ShowBanner();
}

void ZKSDK::HideBanner() {
    Connect();
    if (!noAds) engine::AdsClient::HideBanner();
}

void ZKSDK::StartCachingInterstitial() {
    Connect();
    if (!noAds) engine::AdsClient::CacheInterstitial("");
}

}  // namespace tolvanne
