#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

// One named interstitial moment.
struct AdData {
    std::string name;
    bool isActive = false;
    std::int32_t timeInterval = 0;
    std::int32_t minLevelStart = 0;
    // 1 or more: only every n-th permitted request shows; below 1: no counting.
    std::int32_t invokeCountToActive = 0;
    TOLVANNE_RECORD(AdData, name, isActive, timeInterval, minLevelStart, invokeCountToActive)
};

struct AdsInterstitialData {
    bool isActive = false;
    bool oneIntervalForAllAds = false;
    bool oneLevelForAllAds = false;
    std::int32_t timeInterval = 0;
    std::int32_t minLevelStart = 0;
    std::vector<AdData> adDatas;
    TOLVANNE_RECORD(AdsInterstitialData, isActive, oneIntervalForAllAds, oneLevelForAllAds, timeInterval,
                    minLevelStart, adDatas)
};

// The rules of the interstitials asked for at named moments.
class AdsInterstitialConfig : public ScriptableConfig<AdsInterstitialData> {
public:
    static constexpr const char* kAssetName = "Config/AdsInterstitialConfig";
    // The record in force.
    const AdsInterstitialData& Data() const { return forceUseDefault ? configDataDefault : configData; }
};

}  // namespace tolvanne
