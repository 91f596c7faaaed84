/*
 * Keeps the rewarded caps and the ad switches in static state and passes ad requests to the
 * provider that Awake makes, so providerFactory has to be set before then. Interstitial timing
 * lives in the live controller. A shown interstitial restarts the countdown, and so does a
 * rewarded payout when the config asks for it. RequestRewardedAd spends the caps and
 * ResetRewardedCaps refills them from the config.
 */
#include "framework/ads/AdsController.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

AdsProviderFactory AdsController::providerFactory;
engine::Ref<AdsController> AdsController::instance;

namespace {
template <class E>
E& Detached() {
    // Stands in for a provider event while there is no provider: listeners added here never hear
    // anything, which is what a scene without ads gets.
    static E event;
    // The object is shared by all callers that ask for the same event type, so clearing it on each
    // call keeps useless listeners from piling up.
    event.RemoveAll();
    return event;
}
}  // namespace

bool AdsController::HasInstance(const char* operation) {
    if (instance) return true;
    engine::Debug::LogWarning(std::string("[AdsController] No ads controller for ") + operation);
    return false;
}

// Prefers the live controller's own time source and falls back to the static clock when there is
// no controller or none is bound.
std::int64_t AdsController::Now() {
    if (AdsController* c = instance.get(); c && c->unifiedTime) return c->unifiedTime->GetCurrentTimestamp();
    return UnifiedTimeController::GetCurrentTimestamp();
}

void AdsController::ResetSharedState() {
    providerFactory = nullptr;
    provider_.reset();
    rewardedSpotCaps.clear();
    rewardedGlobalCap = 0;
    firstRewardTime = 0;
    // Both switches go back to their declared values: interstitials off, banner on.
    interstitialAdsEnabled = false;
    bannerAdsEnabled = true;
    onBannerStatusChanged_.RemoveAll();
    onInterstitialReset_.RemoveAll();
    rewardedListeners_.RemoveAll();
}

// --- rewarded ---

bool AdsController::IsRewardedAdAvailable(const AdSpotData& spotData) {
    if (!HasInstance("IsRewardedAdAvailable") || !provider_) return false;
    const bool enabled = IsRewardedAdSpotEnabled(spotData.placementName);
    const bool hasVideo = provider_->IsRewardedAdAvailable(spotData);
    const auto cap = rewardedSpotCaps.find(spotData.placementName);
    // A placement without an entry counts as unavailable, even when it is enabled and has a video.
    // The map starts empty, so that holds for every placement until the caps are set or reset.
    if (cap == rewardedSpotCaps.end()) {
        engine::Debug::LogWarning("There's no cap for given key: " + spotData.placementName);
        return false;
    }
    // Both caps must have something left: a global cap of 3 with a placement cap of 0 still gives
    // false.
    return enabled && hasVideo && rewardedGlobalCap > 0 && cap->second > 0;
}

// Caps are spent when the video is requested, not when it pays out. They are not checked here, so
// callers ask IsRewardedAdAvailable first.
void AdsController::RequestRewardedAd(const AdSpotData& spotData) {
    if (!HasInstance("RequestRewardedAd") || !provider_) return;
    provider_->RequestRewardedAd(spotData);
    // A counter still at its full value marks the first video of a window, so the test must come
    // before the decrement. With a configured cap of 5, the request at 5 stamps the time and
    // leaves 4; the request at 4 keeps that stamp.
    if (AdsConfig* c = GetConfig(); c && rewardedGlobalCap == c->GetRewardedAdGlobalCap())
        firstRewardTime = Now();
    --rewardedGlobalCap;
    engine::Debug::Log("[AdsController] Global cap is " + std::to_string(rewardedGlobalCap) + " due to " +
                       "RequestRewardedAd");
    // Using find instead of operator[] keeps an unknown placement from being added to the caps.
    if (auto it = rewardedSpotCaps.find(spotData.placementName); it != rewardedSpotCaps.end()) --it->second;
    OnCapsChanged().Invoke();
}

bool AdsController::IsRewardedAdSpotEnabled(const std::string& spotName) {
    AdsConfig* c = GetConfig();
    return c && c->GetRewardedAdSpotEnabled(spotName);
}

std::int32_t AdsController::GetMinimumQuestForRewardedAdSpot(const AdSpotData& spotData) {
    AdsConfig* c = GetConfig();
    return c ? c->GetMinimumQuestForRewardedAdSpot(spotData.placementName) : 0;
}

// Replaces the whole map; unlike ResetRewardedCaps, neither setter raises OnCapsChanged.
void AdsController::SetRewardedAdSpotCaps(Caps caps) {
    rewardedSpotCaps = std::move(caps);
}

void AdsController::SetRewardedAdGlobalCap(std::int32_t cap) {
    rewardedGlobalCap = cap;
    engine::Debug::Log("[AdsController] Global cap is manually set to " + std::to_string(cap));
}

bool AdsController::CheckIfNeedToResetRVCaps() {
    AdsConfig* c = GetConfig();
    if (!c) return false;
    // The comparison is strict: with a reset time of 3600 and a first reward at 1000, 4600 is too
    // early and 4601 is due. While firstRewardTime is 0, the whole timestamp counts as elapsed.
    return c->GetRewardedAdResetTimeInSeconds() < Now() - firstRewardTime;
}

// Placement caps come from the config's name map, so they end up empty if that map is not filled
// yet, while the global cap is read from the record. The window's start time is left alone,
// because the next request finds a full counter and stamps it.
void AdsController::ResetRewardedCaps() {
    AdsConfig* c = GetConfig();
    rewardedSpotCaps.clear();
    if (c)
        for (const auto& [name, spot] : c->rewardedAdSpotSettings) rewardedSpotCaps[name] = spot.capacity;
    rewardedGlobalCap = c ? c->GetRewardedAdGlobalCap() : 0;
    engine::Debug::Log("[AdsController] Global cap is reset to " + std::to_string(rewardedGlobalCap));
    OnCapsChanged().Invoke();
}

// --- interstitials ---

bool AdsController::IsIntervalDependency(const char* dependency) const {
    const AdsConfig* c = config.get();
    return c && c->GetInterstitialIntervalDependency() == dependency;
}

bool AdsController::IsInterstitialReady(const AdSpotData& spotData) {
    AdsController* c = instance.get();
    // The instance check comes first, so c is only dereferenced when a controller exists.
    if (!HasInstance("IsInterstitialReady") || !provider_ || !c->config) return false;
    const bool ready = c->config->GetInterstitialsActive() && provider_->IsInterstitialReady(spotData) &&
                       interstitialAdsEnabled;
    // Only the "AND" setting adds the time rule; with other values the switches and the provider
    // decide alone.
    if (!c->IsIntervalDependency("AND")) return ready;
    // Measured from the last OnInterstitialFinished: shown at 100 with an interval of 60, it is
    // still false at 160 and true just after.
    const bool elapsed = engine::Time::timeAsDouble() - c->interstitialShownTimestamp >
                         c->config->GetInterstitialTimeInterval();
    engine::Debug::Log(std::string("[ADS] Interstitial timer elapsed: ") + (elapsed ? "True" : "False"));
    return ready && elapsed;
}

void AdsController::RequestInterstitialAd(const AdSpotData& spotData) {
    if (!HasInstance("RequestInterstitialAd") || !provider_) return;
    provider_->RequestInterstitialAd(spotData);
}

void AdsController::LoadInterStitialAd() {
    if (!HasInstance("LoadInterStitialAd") || !provider_) return;
    provider_->LoadInterStitialAd();
}

// The countdown uses this placement when it shows an interstitial by itself.
void AdsController::SetAdSpotData(const AdSpotData& data) {
    if (!HasInstance("SetAdSpotData")) return;
    instance->interstitialSpotData = data;
}

void AdsController::StartTimerRoutine() {
    AdsController* c = instance.get();
    if (!HasInstance("StartTimerRoutine") || !c->config) return;
    // A routine that is still counting reads this field every frame, so refilling it is enough to
    // extend the wait without starting a second routine.
    c->interstitialTimeLeft = c->config->GetInterstitialTimeInterval();
    if (!c->timerRoutine.running()) c->timerRoutine = c->StartRoutine(c->CountdownRoutine());
}

// Runs in stages: count down, then, only under "OR", wait for enough quests, then wait until an
// interstitial may be shown, and request it once. The routine then ends; OnInterstitialFinished or
// StartTimerRoutine starts the next one.
engine::Routine AdsController::CountdownRoutine() {
    // Time left is a field, so StartTimerRoutine and OnApplicationPause can change it while this
    // loop waits. Exactly 0 still takes one more pass.
    while (interstitialTimeLeft >= 0) {
        interstitialTimeLeft -= engine::Time::deltaTime();
        co_await engine::Wait::NextFrame();
    }
    if (!IsIntervalDependency("OR")) co_return;
    AdsConfig* c = config.get();
    if (!c) co_return;
    // With a first placement of 5, a count of 4 keeps waiting and 5 goes on. An unbound quest
    // count waits too.
    while (!metaMapProxy || metaMapProxy() < c->GetInterstitialFirstShowAtPlacement())
        co_await engine::Wait::NextFrame();
    // Every other route to an interstitial requires both switches; the timed one does too, so a
    // player who bought the removal of ads gets no timed interstitials.
    while (!provider_ || !c->GetInterstitialsActive() || !interstitialAdsEnabled ||
           !provider_->IsInterstitialReady(interstitialSpotData))
        co_await engine::Wait::NextFrame();
    engine::Debug::Log("[ADS] OR dependency, timer elapsed, showing interstitial");
    provider_->RequestInterstitialAd(interstitialSpotData);
}

// Runs both when an interstitial was shown and when onInterstitialReset is raised, so either one
// starts a full new interval.
void AdsController::OnInterstitialFinished() {
    interstitialShownTimestamp = engine::Time::timeAsDouble();
    interstitialTimeLeft = config ? config->GetInterstitialTimeInterval() : 0;
    // The old routine may be anywhere, even waiting to show an ad, so it is stopped first to keep
    // a single countdown.
    if (timerRoutine.running()) StopRoutine(timerRoutine);
    timerRoutine = StartRoutine(CountdownRoutine());
    wasWatchingInterstitial = false;
}

void AdsController::OnRewardedPayout() {
    // The reset goes first, so the interstitial timer has already restarted when the features'
    // payout listeners run.
    if (config && config->GetRVResetInterstitials()) onInterstitialReset_.Invoke();
    rewardedListeners_.Invoke();
}

void AdsController::OnInterstitialOpened() {
    // Tells OnApplicationPause that the pause belongs to an ad and must not shorten the countdown.
    wasWatchingInterstitial = true;
}

void AdsController::OnInterstitialClosed() {
    wasWatchingInterstitial = false;
}

std::int32_t AdsController::GetInterstitialFirstShowAtPlacement() {
    AdsConfig* c = GetConfig();
    return c ? c->GetInterstitialFirstShowAtPlacement() : 0;
}

std::int32_t AdsController::GetTaskAdsInterval() {
    AdsConfig* c = GetConfig();
    return c ? c->GetInterstitialFrequencyInterval() : 0;
}

// --- banner ---

void AdsController::SetBannerAdsStatus(bool enabled) {
    // Stored before the event, so listeners that ask for the status get the new value. The event
    // is raised even if nothing changed.
    bannerAdsEnabled = enabled;
    onBannerStatusChanged_.Invoke();
}

bool AdsController::GetBannerAdsSpotEnabled() {
    AdsConfig* c = GetConfig();
    return c && c->GetBannerAdSpotEnabled(0) && bannerAdsEnabled;
}

std::int32_t AdsController::GetMinimumLevelForBannerAdSpot(std::int32_t spotID) {
    AdsConfig* c = GetConfig();
    return c ? c->GetMinimumLevelForBannerAd(spotID) : 0;
}

void AdsController::ShowBanner() {
    if (HasInstance("ShowBanner") && provider_) provider_->ShowBanner();
}

void AdsController::HideBanner() {
    if (HasInstance("HideBanner") && provider_) provider_->HideBanner();
}

// Null when there is no controller or it has no config; callers must check for both cases through
// this one pointer.
AdsConfig* AdsController::GetConfig() {
    AdsController* c = instance.get();
    return c ? c->config.get() : nullptr;
}

// --- events ---

engine::Event<>& AdsController::OnCapsChanged() {
    // The event belongs to the live controller, so listeners have to be added again after another
    // one takes over.
    if (AdsController* c = instance.get()) return c->onCapsChanged_;
    return Detached<engine::Event<>>();
}

// Defines one public accessor per provider event: Name is the function here, field the provider's
// accessor and Type the event type both return by reference.
#define TOLVANNE_PROVIDER_EVENT(Name, field, Type)                               \
    Type& AdsController::Name() {                                                \
        if (provider_) return provider_->field();                                \
        engine::Debug::LogWarning("[AdsController] No ads provider for " #Name); \
        return Detached<Type>();                                                 \
    }
TOLVANNE_PROVIDER_EVENT(OnRewardedVideoAdOpened, onRewardedVideoAdOpened, engine::Event<>)
TOLVANNE_PROVIDER_EVENT(OnRewardedVideoAdClosed, onRewardedVideoAdClosed, engine::Event<>)
TOLVANNE_PROVIDER_EVENT(OnRewardedVideoAvailabilityChanged, onRewardedVideoAvailabilityChanged,
                        engine::Event<bool>)
TOLVANNE_PROVIDER_EVENT(OnRewardedVideoAdStarted, onRewardedVideoAdStarted, engine::Event<>)
TOLVANNE_PROVIDER_EVENT(OnRewardedVideoAdEnded, onRewardedVideoAdEnded, engine::Event<>)
TOLVANNE_PROVIDER_EVENT(OnRewardedVideoAdShowFailed, onRewardedVideoAdShowFailed, engine::Event<std::string>)
TOLVANNE_PROVIDER_EVENT(OnRewardedVideoAdClicked, onRewardedVideoAdClicked, engine::Event<>)
TOLVANNE_PROVIDER_EVENT(OnInterstitialAdReady, onInterstitialAdReady, engine::Event<>)
TOLVANNE_PROVIDER_EVENT(OnInterstitialAdLoadFailed, onInterstitialAdLoadFailed, engine::Event<std::string>)
TOLVANNE_PROVIDER_EVENT(OnInterstitialAdShowSucceeded, onInterstitialAdShowSucceeded, engine::Event<>)
TOLVANNE_PROVIDER_EVENT(OnInterstitialAdShowFailed, onInterstitialAdShowFailed, engine::Event<std::string>)
TOLVANNE_PROVIDER_EVENT(OnInterstitialAdOpened, onInterstitialAdOpened, engine::Event<>)
TOLVANNE_PROVIDER_EVENT(OnInterstitialAdClicked, onInterstitialAdClicked, engine::Event<>)
TOLVANNE_PROVIDER_EVENT(OnInterstitialAdClosed, onInterstitialAdClosed, engine::Event<>)
#undef TOLVANNE_PROVIDER_EVENT

void AdsController::RemoveAllOnRewardedVideoAdRewardedListeners() {
    rewardedListeners_.RemoveAll();
}

// --- lifecycle ---

void AdsController::Awake() {
    // The newest controller wins: an earlier one is destroyed along with its game object.
    if (AdsController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
    provider_ = providerFactory ? providerFactory() : nullptr;
    if (!provider_) {
        engine::Debug::LogWarning("[AdsController] No ads provider: ads stay off");
    } else {
        subscriptions_.Add(provider_->onInterstitialAdOpened(), this, &AdsController::OnInterstitialOpened);
        subscriptions_.Add(provider_->onInterstitialAdClosed(), this, &AdsController::OnInterstitialClosed);
        // Kept apart from the provider subscriptions because OnDestroy must release it even when
        // this controller is no longer the live one.
        interstitialReset_ = onInterstitialReset_.Subscribe(this, &AdsController::OnInterstitialFinished);
        subscriptions_.Add(provider_->onInterstitialAdShowSucceeded(), this,
                           &AdsController::OnInterstitialFinished);
        subscriptions_.Add(provider_->onRewardedVideoAdRewarded(), this, &AdsController::OnRewardedPayout);
        // Initialization follows the subscriptions, so events raised during it already reach the
        // handlers.
        provider_->InitRewarded();
        provider_->InitInterstitial();
    }
    // Only sets the time; the countdown itself starts with StartTimerRoutine or
    // OnInterstitialFinished.
    interstitialTimeLeft = config ? config->GetInterstitialTimeInterval() : 0;
}

void AdsController::OnDestroy() {
    // onInterstitialReset_ is static and outlives this object, so the release comes before the
    // early return.
    interstitialReset_.Release();
    // A replaced controller stops here, so it does not shut down the provider its successor is
    // using.
    if (instance.get() != this) return;
    if (provider_) {
        // Unsubscribing before the shutdown keeps events raised by it from reaching this
        // controller.
        subscriptions_.Clear();
        provider_->DeinitRewarded();
        provider_->DeinitInterstitial();
    }
    instance = nullptr;
}

void AdsController::OnApplicationPause(bool paused) {
    const double now = engine::Time::timeAsDouble();
    if (paused) {
        pauseTimestamp = now;
    } else if (!wasWatchingInterstitial) {
        // Time spent paused counts toward the interval: paused at 100 and resumed at 130, 50 left
        // becomes 20. A result below 0 simply ends the countdown loop.
        interstitialTimeLeft -= now - pauseTimestamp;
    }
}

}  // namespace tolvanne
