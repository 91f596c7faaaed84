#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/io/JsonRecord.h"
#include "framework/ads/AdsConfig.h"
#include "framework/ads/AdsProxy.h"
#include "framework/save/ISaveLoadingClientCloud.h"
#include "framework/save/SaveLoadProxy.h"

namespace tolvanne {

// The ads layer's saved state: its two switches, the rewarded caps and the cap window's start.
// A new player gets the configuration's switches and full caps; every change of the caps is saved.
class AdsInitializer : public engine::Component, public ISaveLoadingClientCloud {
public:
    struct RewardedSpotCap {
        std::string name;
        std::int32_t cap = 0;
        TOLVANNE_RECORD(RewardedSpotCap, name, cap)
    };
    struct AdsSaveData {
        std::int32_t version = 0;
        bool interstitialAdsEnabled = false;
        bool bannerAdsEnabled = false;
        std::vector<RewardedSpotCap> rewardedSpotCaps;
        std::int32_t rewardedGlobalCap = 0;
        std::int64_t firstRewardTime = 0;
        TOLVANNE_RECORD(AdsSaveData, version, interstitialAdsEnabled, bannerAdsEnabled, rewardedSpotCaps,
                        rewardedGlobalCap, firstRewardTime)
    };

    // Editor fields.
    engine::Ref<AdsProxy> adsProxy;
    engine::Ref<AdsConfig> adsConfig;
    engine::Ref<SaveLoadProxy> saveLoadProxy;
    std::int32_t currentSaveVersion = 2;

    // ISaveLoadingClientCloud
    void CaptureCloudState(std::string& buffer) override;
    void RecreateCloudState(std::optional<std::string_view> data) override;
    // Refused for a field of the wrong type (after an older record's upgrade) or a negative cap.
    std::optional<std::string> RefuseCloudRecord(std::string_view data) override;
    void RecreateDefaultStateCloud() override;

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "AdsInitializer"; }

private:
    void OnCapsChanged();
    // Set while a recreate runs (nested ones included).
    struct Rebuilding {
        explicit Rebuilding(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
        ~Rebuilding() { flag_ = was_; }
        Rebuilding(const Rebuilding&) = delete;
        Rebuilding& operator=(const Rebuilding&) = delete;
        bool& flag_;
        bool was_;
    };
    bool listening_ = false;
    bool recreating_ = false;
};

}  // namespace tolvanne
