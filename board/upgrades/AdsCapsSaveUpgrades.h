#pragma once

namespace tolvanne {

class SaveLoadCompatibilityUtility;

// The saved ad caps' upgrade step. Its record of version 1: `version`, `interstitialAdsEnabled`,
// `bannerAdsEnabled`, `rewardedSpotCaps` ({`name`, `cap`}), `rewardedGlobalCap`, `firstRewardTime`.
class AdsCapsSaveUpgrades {
public:
    // Every rewarded placement of the ads configuration starts again from its full capacity.
    static void CloudFrom1(SaveLoadCompatibilityUtility& utility);
};

}  // namespace tolvanne
