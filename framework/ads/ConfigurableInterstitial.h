#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/ads/AdsInterstitialConfig.h"
#include "framework/ads/AdsProxy.h"
#include "framework/ads/IAdsProvider.h"
#include "framework/ads/InterstitialList.h"

namespace tolvanne {

// Decides, for interstitials asked for at named moments of play, whether one may show now: the
// master switch, a shared or per-placement cool-down, a shared or per-placement minimum level and
// every-n-th counting. Reports every interstitial shown or failed as the custom event "ad".
class ConfigurableInterstitial : public engine::Component {
public:
    using LevelSource = std::function<std::int32_t()>;

    // Editor fields.
    engine::Ref<AdsInterstitialConfig> config;
    // The player's level (the scene binds the experience proxy: the framework does not see it).
    LevelSource experienceProxy;
    engine::Ref<AdsProxy> adsProxy;

    static engine::Ref<ConfigurableInterstitial> instance;
    // How the component makes its own provider object (the scene sets it).
    static AdsProviderFactory providerFactory;

    // Requests the interstitial when the rules permit; without a live component it does nothing.
    static void ShowInterstitialAdIfCan(const std::string& name);
    static void ShowInterstitialAdIfCan(InterstitialList name) {
        ShowInterstitialAdIfCan(std::string(ToString(name)));
    }
    // Restarts the shared cool-down from now; nothing without a live component.
    static void ResetTimer();
    static void RequestInterstitialAd(const std::string& spotName);

    void OnInterstitialShowSucceeded();
    void OnInterstitialShowFailed(std::string fail);

    // Read-outs for dumps and tests.
    std::int64_t InterstitialTime() const { return interstitialTime; }
    const std::string& CurrAdName() const { return currAdName; }
    const std::unordered_map<std::string, std::int32_t>& InvokeCounts() const { return invokeCountToActive; }
    const std::unordered_map<std::string, std::int64_t>& InvokeTimes() const { return invokeTime; }
    static IAdsProviderInterstitial* Provider() { return interstitialProvider.get(); }

    // Back to a fresh run's static state (tests).
    static void ResetSharedState();

    void Awake() override;
    void OnDestroy() override;
    std::string typeName() const override { return "ConfigurableInterstitial"; }

private:
    bool Permits(const std::string& name);
    std::int32_t PlayerLevel() const { return experienceProxy ? experienceProxy() : 0; }
    void SendAdEvent(bool failed) const;

    static inline std::shared_ptr<IAdsProvider> interstitialProvider;

    std::int64_t interstitialTime = 0;
    std::string currAdName;
    std::unordered_map<std::string, std::int32_t> invokeCountToActive;
    std::unordered_map<std::string, std::int64_t> invokeTime;
};

}  // namespace tolvanne
