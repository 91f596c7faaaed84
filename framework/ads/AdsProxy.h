#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tolvanne {

// The ads layer's forwarding component, for now only the provider events the sound layer
// listens to. No ads layer raises them yet; the events are shared so a test can.
class AdsProxy : public engine::Component {
public:
    struct ProviderEvents {
        engine::Event<> onInterstitialAdOpened;
        engine::Event<std::string> onInterstitialAdLoadFailed;
        engine::Event<> onInterstitialAdShowSucceeded;
        engine::Event<std::string> onInterstitialAdShowFailed;
        engine::Event<> onInterstitialAdClosed;
        engine::Event<> onRewardedVideoAdOpened;
        engine::Event<> onRewardedVideoAdRewarded;
        engine::Event<> onRewardedVideoAdClosed;
        engine::Event<std::string> onRewardedVideoAdShowFailed;
    };
    static ProviderEvents& Events() {
        static ProviderEvents events;
        return events;
    }

#define TOLVANNE_ADS_PAIR(Name, field, ...)                                     \
    template <class T>                                                          \
    void Add##Name##Listener(T* obj, void (T::*method)(__VA_ARGS__)) const {    \
        Events().field.Add(obj, method);                                        \
    }                                                                           \
    template <class T>                                                          \
    void Remove##Name##Listener(T* obj, void (T::*method)(__VA_ARGS__)) const { \
        Events().field.Remove(obj, method);                                     \
    }
    TOLVANNE_ADS_PAIR(OnInterstitialAdOpened, onInterstitialAdOpened)
    TOLVANNE_ADS_PAIR(OnInterstitialAdLoadFailed, onInterstitialAdLoadFailed, std::string)
    TOLVANNE_ADS_PAIR(OnInterstitialAdShowSucceeded, onInterstitialAdShowSucceeded)
    TOLVANNE_ADS_PAIR(OnInterstitialAdShowFailed, onInterstitialAdShowFailed, std::string)
    TOLVANNE_ADS_PAIR(OnInterstitialAdClosed, onInterstitialAdClosed)
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdOpened, onRewardedVideoAdOpened)
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdRewarded, onRewardedVideoAdRewarded)
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdClosed, onRewardedVideoAdClosed)
    TOLVANNE_ADS_PAIR(OnRewardedVideoAdShowFailed, onRewardedVideoAdShowFailed, std::string)
#undef TOLVANNE_ADS_PAIR

    std::string typeName() const override {
        return "AdsProxy";
    }
};

}  // namespace tolvanne
