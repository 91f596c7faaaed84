/*
 * Filters interstitial requests made by name and passes the permitted ones to a provider object.
 * ShowInterstitialAdIfCan runs Permits, which not only answers but also updates the per-name
 * counters and cool-downs, and then RequestInterstitialAd, which stores the name for reporting,
 * restarts the shared cool-down and clears the counters. When the provider later reports shown or
 * failed, the handler sends the event with the stored name. The static calls act on one live
 * instance, set in Awake and cleared in OnDestroy.
 */
#include "framework/ads/ConfigurableInterstitial.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

engine::Ref<ConfigurableInterstitial> ConfigurableInterstitial::instance;
AdsProviderFactory ConfigurableInterstitial::providerFactory;

void ConfigurableInterstitial::ResetSharedState() {
    providerFactory = nullptr;
    interstitialProvider.reset();
}

void ConfigurableInterstitial::ShowInterstitialAdIfCan(const std::string& name) {
    ConfigurableInterstitial* self = instance.get();
    if (!self) {
        engine::Debug::LogWarning("[ConfigurableInterstitial] No configurable interstitial for " + name);
        return;
    }
    if (self->Permits(name)) RequestInterstitialAd(name);
}

// The record is read afresh at each step: a remote value may arrive between two requests.
bool ConfigurableInterstitial::Permits(const std::string& name) {
    const AdsInterstitialConfig* c = config.get();
    if (!c) return false;
    if (!AdsController::GetInterstitialAdsStatus()) return false;
    const std::int64_t now = UnifiedTimeController::GetCurrentTimestamp();
    // With an interval of 60 and a stamp of 0, 0 < 60 restarts the timer and requests are refused
    // until now + 60. A stamp of 60 or more is kept, and requests pass this check once now reaches
    // it.
    if (c->Data().oneIntervalForAllAds) {
        // Created before the unified clock had its time source: the cool-down starts now.
        if (interstitialTime < c->Data().timeInterval) ResetTimer();
        if (now < interstitialTime) return false;
    } else if (const auto it = invokeTime.find(name); it != invokeTime.end() && now < it->second) {
        return false;
    }
    if (!c->Data().isActive) return false;
    if (c->Data().oneLevelForAllAds && PlayerLevel() < c->Data().minLevelStart) return false;

    const auto& placements = c->Data().adDatas;
    const auto found =
        std::find_if(placements.begin(), placements.end(), [&](const AdData& a) { return a.name == name; });
    const AdData* placement = nullptr;
    if (found != placements.end()) {
        placement = &*found;
        if (!placement->isActive) return false;
        if (!c->Data().oneLevelForAllAds && PlayerLevel() < placement->minLevelStart) return false;
        if (placement->invokeCountToActive >= 1) {
            // With a setting of 3, the first two requests raise the count to 1 and 2 and are
            // refused; the third reaches 3, puts it back to 0 and goes on. Requests refused by an
            // earlier check are not counted.
            std::int32_t& count = invokeCountToActive[name];
            ++count;
            if (count < placement->invokeCountToActive) return false;
            count = 0;
        }
    } else {
        engine::Debug::LogError("InterstitialAd " + name + " no exist");
        if (placements.empty()) {
            // Nothing can stand in for the missing placement's cool-down.
            if (!c->Data().oneIntervalForAllAds) return false;
        } else {
            // An unknown name skips the placement checks and borrows just the first placement's
            // interval.
            placement = &placements.front();
        }
    }
    // Stamped on permission, not on a successful show, so an ad that then fails has still started
    // the placement's cool-down.
    if (!c->Data().oneIntervalForAllAds && placement) invokeTime[name] = now + placement->timeInterval;
    return true;
}

void ConfigurableInterstitial::ResetTimer() {
    ConfigurableInterstitial* self = instance.get();
    if (!self || !self->config) return;
    self->interstitialTime = UnifiedTimeController::GetCurrentTimestamp() + self->config->Data().timeInterval;
}

void ConfigurableInterstitial::RequestInterstitialAd(const std::string& spotName) {
    ConfigurableInterstitial* self = instance.get();
    if (!self) return;
    self->currAdName = spotName;
    ResetTimer();
    // Drops the counts of all placements, not just this one: after any request each every-n-th
    // count starts again from 0.
    self->invokeCountToActive.clear();
    if (interstitialProvider) interstitialProvider->RequestInterstitialAd(spotName);
}

void ConfigurableInterstitial::SendAdEvent(bool failed) const {
    // The sender gates "ad" by the channel's `ads` switch.
    DTDSendAnalytics::SendAnalytics(EventTable::ad,
                                    {{DTDSendAnalytics::Key(EventKeys::ad_type), std::string("interstitial")},
                                     {DTDSendAnalytics::Key(EventKeys::ad_source), currAdName},
                                     {DTDSendAnalytics::Key(EventKeys::ad_fail), failed}});
}

void ConfigurableInterstitial::OnInterstitialShowSucceeded() {
    SendAdEvent(false);
}

void ConfigurableInterstitial::OnInterstitialShowFailed(std::string) {
    SendAdEvent(true);
}

void ConfigurableInterstitial::Awake() {
    if (ConfigurableInterstitial* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance = this;
    interstitialProvider = providerFactory ? providerFactory() : nullptr;
    if (interstitialProvider) {
        // Subscribed before InitInterstitial, so an event raised during initialization is heard.
        interstitialProvider->onInterstitialAdShowSucceeded().Add(
            this, &ConfigurableInterstitial::OnInterstitialShowSucceeded);
        interstitialProvider->onInterstitialAdShowFailed().Add(
            this, &ConfigurableInterstitial::OnInterstitialShowFailed);
        interstitialProvider->InitInterstitial();
    } else {
        engine::Debug::LogWarning(
            "[ConfigurableInterstitial] No ads provider: no interstitials are requested");
    }
    interstitialTime = UnifiedTimeController::GetCurrentTimestamp();
}

void ConfigurableInterstitial::OnDestroy() {
    // The provider is shared static state: a component already replaced by a newer one must not
    // shut down its successor's provider.
    if (instance.get() != this) return;
    if (interstitialProvider) {
        interstitialProvider->onInterstitialAdShowSucceeded().Remove(
            this, &ConfigurableInterstitial::OnInterstitialShowSucceeded);
        interstitialProvider->onInterstitialAdShowFailed().Remove(
            this, &ConfigurableInterstitial::OnInterstitialShowFailed);
        interstitialProvider->DeinitInterstitial();
    }
    instance = nullptr;
}

}  // namespace tolvanne
