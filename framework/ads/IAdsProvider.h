#pragma once
#include <functional>
#include <memory>

#include "framework/ads/IAdsProviderBanner.h"
#include "framework/ads/IAdsProviderInterstitial.h"
#include "framework/ads/IAdsProviderRewardedAds.h"

namespace tolvanne {

// One object serving all three sides, as the SDK's adapter does.
class IAdsProvider : public IAdsProviderRewardedAds,
                     public IAdsProviderInterstitial,
                     public IAdsProviderBanner {};

// Makes a provider object. The adapter lives above the framework, so the scene hands the
// framework's components the way to make one.
using AdsProviderFactory = std::function<std::shared_ptr<IAdsProvider>()>;

}  // namespace tolvanne
