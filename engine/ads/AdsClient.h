#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

// The ad mediation client, in-process: interstitials are cached and then shown per placement,
// rewarded videos are shown while the kind has fill, a banner is shown or hidden. A shown ad is
// a full-screen overlay that ends after its length or when the player (a script) closes it,
// watches it to the end, cancels it or clicks it. Fill per kind and show failures are set by the
// host; every request is recorded. Main thread only.
class AdsClient {
public:
    enum class Kind { Interstitial, Rewarded, Banner };
    static const char* KindName(Kind kind);
    static bool KindFromName(const std::string& name, Kind& kind);

    struct Settings {
        double adSeconds = 15;  // how long a shown ad stays up before it ends by itself
    };

    // The vendor's callbacks, each with the placement.
    struct Listener {
        std::function<void(const std::string&)> interstitialDisplay, interstitialClick, interstitialClose;
        std::function<void(const std::string&, const std::string&)> interstitialFail;
        std::function<void(const std::string&)> videoDisplay, videoCancel, videoClick, videoSuccess;
        std::function<void(const std::string&, const std::string&)> videoFail;
    };

    struct Request {
        std::string kind;    // "interstitial", "rewarded", "banner"
        std::string action;  // "cache", "show", "hide"
        std::string placement;
        std::string outcome;  // "shown", "cached", "no fill", "not cached", "failed", "busy"
    };

    struct Overlay {
        bool shown = false;
        Kind kind = Kind::Interstitial;
        std::string placement;
        double secondsLeft = 0;
    };

    static void Configure(const Settings& settings);
    static const Settings& settings();
    static void SetListener(Listener listener);

    // Interstitials: caching with fill makes the placement ready (an empty placement caches for any).
    static void CacheInterstitial(const std::string& placement);
    static bool HasInterstitial(const std::string& placement);
    static void ShowInterstitial(const std::string& placement);
    // Rewarded videos are available while the kind has fill.
    static bool HasRewardedVideo(const std::string& placement);
    static void ShowRewardedVideo(const std::string& placement);
    static void ShowBanner();
    static void HideBanner();
    static bool BannerShown();

    // Host and script controls.
    static void SetFill(Kind kind, bool on);
    static bool Fill(Kind kind);
    // The next show of the kind fails with the reason instead of displaying.
    static void FailNextShow(Kind kind, const std::string& reason);
    // What the player does on the overlay; false when no ad is up.
    static bool Close();   // an interstitial closed, a video cancelled
    static bool Reward();  // a video watched to the end (an interstitial just closes)
    static bool Cancel();
    static bool Click();
    static bool Fail(const std::string& reason);
    // Runs down the overlay; it ends as watched when its length is over.
    static void Advance(double seconds);

    static const Overlay& CurrentOverlay();
    static const std::vector<Request>& Requests();
    static std::vector<std::string> CachedPlacements();
    static void Reset();
};

}  // namespace engine
