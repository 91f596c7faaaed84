/*
 * Keeps the ad state in one shared object and reports what happens through the listener's
 * callbacks. A full-screen show passes its checks in a fixed order (ad already up, fill, cache for
 * interstitials, planned failure) and is recorded before the overlay goes up and the display
 * callback runs. After that AdOverlay feeds Advance until the time is out, or a control such as
 * Close or Fail ends the ad. These endings clear the overlay first and call the listener
 * afterwards.
 */
#include "engine/ads/AdsClient.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "engine/ads/AdOverlay.h"

namespace engine {
namespace {

struct Shared {
    AdsClient::Settings settings;
    AdsClient::Listener listener;
    // Indexed by the Kind's number, so the entries must match the enumerators in count and order.
    bool fill[3] = {true, true, true};
    std::map<int, std::string> failNext;  // kind to reason
    std::set<std::string> cached;         // "" caches for any placement
    bool bannerShown = false;
    AdsClient::Overlay overlay;
    std::vector<AdsClient::Request> requests;
};

Shared& S() {
    static Shared s;
    return s;
}

void Record(AdsClient::Kind kind, const char* action, const std::string& placement, const char* outcome) {
    S().requests.push_back({AdsClient::KindName(kind), action, placement, outcome});
}

template <class F, class... A>
void Call(const F& callback, A&&... args) {
    if (callback) callback(std::forward<A>(args)...);
}

// The overlay goes first: a listener may show the next ad at once.
AdsClient::Overlay EndOverlay() {
    // Copied before the state is cleared, because the callers still need the kind and placement to
    // choose and feed the callback.
    AdsClient::Overlay ended = S().overlay;
    S().overlay = {};
    AdOverlay::DestroyCurrent();
    return ended;
}

// A planned failure is used up by the first show that reaches this check. A show refused earlier,
// as busy or for lack of fill, leaves it waiting, and a second FailNextShow before then replaces
// the reason.
bool TakeFailure(AdsClient::Kind kind, std::string& reason) {
    auto it = S().failNext.find(static_cast<int>(kind));
    if (it == S().failNext.end()) return false;
    reason = it->second;
    S().failNext.erase(it);
    return true;
}

void Display(AdsClient::Kind kind, const std::string& placement) {
    S().overlay = {true, kind, placement, S().settings.adSeconds};
    AdOverlay::Create(AdsClient::KindName(kind), placement);
}

}  // namespace

const char* AdsClient::KindName(Kind kind) {
    switch (kind) {
        case Kind::Interstitial:
            return "interstitial";
        case Kind::Rewarded:
            return "rewarded";
        case Kind::Banner:
            return "banner";
    }
    return "";
}

bool AdsClient::KindFromName(const std::string& name, Kind& kind) {
    // Comparing with KindName keeps both directions in step; an unknown name leaves the output
    // untouched.
    for (Kind k : {Kind::Interstitial, Kind::Rewarded, Kind::Banner})
        if (name == KindName(k)) {
            kind = k;
            return true;
        }
    return false;
}

void AdsClient::Configure(const Settings& settings) {
    S().settings = settings;
}
const AdsClient::Settings& AdsClient::settings() {
    return S().settings;
}
void AdsClient::SetListener(Listener listener) {
    S().listener = std::move(listener);
}

void AdsClient::CacheInterstitial(const std::string& placement) {
    // Without fill nothing is added, but placements cached earlier stay in the set and count again
    // once fill returns.
    if (!Fill(Kind::Interstitial)) return Record(Kind::Interstitial, "cache", placement, "no fill");
    // The set holds a placement once, so caching it twice in a row still pays for one show, though
    // both requests are recorded as cached.
    S().cached.insert(placement);
    Record(Kind::Interstitial, "cache", placement, "cached");
}

bool AdsClient::HasInterstitial(const std::string& placement) {
    // With "home" and the any-placement entry both cached, "home" can be shown twice: first on its
    // own entry, then on the general one.
    return Fill(Kind::Interstitial) && (S().cached.count(placement) || S().cached.count(""));
}

void AdsClient::ShowInterstitial(const std::string& placement) {
    auto& l = S().listener;
    if (S().overlay.shown) {
        Record(Kind::Interstitial, "show", placement, "busy");
        return Call(l.interstitialFail, placement, std::string("an ad is already shown"));
    }
    if (!HasInterstitial(placement)) {
        const bool fill = Fill(Kind::Interstitial);
        Record(Kind::Interstitial, "show", placement, fill ? "not cached" : "no fill");
        return Call(l.interstitialFail, placement, std::string(fill ? "no interstitial cached" : "no fill"));
    }
    // Showing uses the cached ad up.
    if (!S().cached.erase(placement)) S().cached.erase("");
    std::string reason;
    // The cached ad is already gone at this point, so a planned failure costs it as well.
    if (TakeFailure(Kind::Interstitial, reason)) {
        Record(Kind::Interstitial, "show", placement, "failed");
        return Call(l.interstitialFail, placement, reason);
    }
    Record(Kind::Interstitial, "show", placement, "shown");
    Display(Kind::Interstitial, placement);
    Call(l.interstitialDisplay, placement);
}

bool AdsClient::HasRewardedVideo(const std::string&) {
    return Fill(Kind::Rewarded);
}

void AdsClient::ShowRewardedVideo(const std::string& placement) {
    auto& l = S().listener;
    if (S().overlay.shown) {
        Record(Kind::Rewarded, "show", placement, "busy");
        return Call(l.videoFail, placement, std::string("an ad is already shown"));
    }
    if (!Fill(Kind::Rewarded)) {
        Record(Kind::Rewarded, "show", placement, "no fill");
        return Call(l.videoFail, placement, std::string("no fill"));
    }
    std::string reason;
    if (TakeFailure(Kind::Rewarded, reason)) {
        Record(Kind::Rewarded, "show", placement, "failed");
        return Call(l.videoFail, placement, reason);
    }
    Record(Kind::Rewarded, "show", placement, "shown");
    Display(Kind::Rewarded, placement);
    Call(l.videoDisplay, placement);
}

void AdsClient::ShowBanner() {
    const bool fill = Fill(Kind::Banner);
    // A banner is just this flag: it has no overlay, no countdown and no callback, and can be up
    // together with a full-screen ad.
    S().bannerShown = fill;
    Record(Kind::Banner, "show", "", fill ? "shown" : "no fill");
}

void AdsClient::HideBanner() {
    S().bannerShown = false;
    Record(Kind::Banner, "hide", "", "hidden");
}

bool AdsClient::BannerShown() {
    return S().bannerShown;
}

void AdsClient::SetFill(Kind kind, bool on) {
    S().fill[static_cast<int>(kind)] = on;
    // Losing fill takes a banner down at once, and regaining it does not bring the banner back
    // until ShowBanner. A full-screen ad already up is not affected.
    if (kind == Kind::Banner && !on) S().bannerShown = false;
}

bool AdsClient::Fill(Kind kind) {
    return S().fill[static_cast<int>(kind)];
}

void AdsClient::FailNextShow(Kind kind, const std::string& reason) {
    S().failNext[static_cast<int>(kind)] = reason;
}

bool AdsClient::Close() {
    if (!S().overlay.shown) return false;
    const Overlay ended = EndOverlay();
    auto& l = S().listener;
    if (ended.kind == Kind::Rewarded)
        Call(l.videoCancel, ended.placement);
    else
        Call(l.interstitialClose, ended.placement);
    return true;
}

bool AdsClient::Cancel() {
    return Close();
}

bool AdsClient::Reward() {
    if (!S().overlay.shown) return false;
    const Overlay ended = EndOverlay();
    auto& l = S().listener;
    if (ended.kind == Kind::Rewarded)
        Call(l.videoSuccess, ended.placement);
    else
        Call(l.interstitialClose, ended.placement);
    return true;
}

bool AdsClient::Click() {
    if (!S().overlay.shown) return false;
    auto& l = S().listener;
    // A click leaves the overlay up and its countdown running.
    Call(S().overlay.kind == Kind::Rewarded ? l.videoClick : l.interstitialClick, S().overlay.placement);
    return true;
}

bool AdsClient::Fail(const std::string& reason) {
    if (!S().overlay.shown) return false;
    const Overlay ended = EndOverlay();
    auto& l = S().listener;
    Call(ended.kind == Kind::Rewarded ? l.videoFail : l.interstitialFail, ended.placement, reason);
    return true;
}

void AdsClient::Advance(double seconds) {
    if (!S().overlay.shown) return;
    // With 15 seconds and steps of 0.5, the thirtieth call reaches zero and ends the ad as
    // watched. One step longer than the time left ends it too, and the excess is dropped.
    S().overlay.secondsLeft -= seconds;
    if (S().overlay.secondsLeft <= 0) Reward();
}

const AdsClient::Overlay& AdsClient::CurrentOverlay() {
    return S().overlay;
}

const std::vector<AdsClient::Request>& AdsClient::Requests() {
    return S().requests;
}

std::vector<std::string> AdsClient::CachedPlacements() {
    return {S().cached.begin(), S().cached.end()};
}

void AdsClient::Reset() {
    // No callback runs for an ad cut off here. The listener is dropped with the rest of the state
    // and must be set again.
    AdOverlay::DestroyCurrent();
    S() = Shared{};
}

}  // namespace engine
