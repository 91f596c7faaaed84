#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Subscription.h"
#include "engine/io/JsonRecord.h"
#include "framework/remoteconfig/ScriptableConfig.h"

namespace tolvanne {

struct RewardedAdSpotSettings {
    std::string name;
    bool enabled = false;
    std::int32_t minimumLevel = 0;
    std::int32_t capacity = 0;
    TOLVANNE_RECORD(RewardedAdSpotSettings, name, enabled, minimumLevel, capacity)
};

struct InterstitialAdSpotSettings {
    bool enabled = false;
    std::int32_t minimumLevel = 0;
    std::int32_t frequency = 0;
    TOLVANNE_RECORD(InterstitialAdSpotSettings, enabled, minimumLevel, frequency)
};

struct BannerAdSpotSettings {
    bool enabled = false;
    std::int32_t minimumLevel = 0;
    TOLVANNE_RECORD(BannerAdSpotSettings, enabled, minimumLevel)
};

// The ads layer's tuning record (the remote value is its JSON text).
struct AdsData {
    std::vector<RewardedAdSpotSettings> rewardedAdSpotSettings;
    std::vector<InterstitialAdSpotSettings> interstitialAdSpotSettings;
    std::vector<BannerAdSpotSettings> bannerAdSpotSettings;
    std::int32_t INTERSTITIAL_AD_TIME_INTERVAL = 0;
    std::int32_t INTERSTITIAL_AD_FREQUENCY_INTERVAL = 0;
    std::string INTERSTITIAL_AD_INTERVAL_DEPENDENCY;
    std::int32_t INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT = 0;
    bool INTERSTITIALS_ACTIVE = false;
    bool RV_RESET_INT_QUEUE = false;
    std::int32_t RV_GLOBAL_CAP = 0;
    std::int32_t RV_RESET_TIME_IN_SECONDS = 0;
    bool bannerEnable = false;
    TOLVANNE_RECORD(AdsData, rewardedAdSpotSettings, interstitialAdSpotSettings, bannerAdSpotSettings,
                    INTERSTITIAL_AD_TIME_INTERVAL, INTERSTITIAL_AD_FREQUENCY_INTERVAL,
                    INTERSTITIAL_AD_INTERVAL_DEPENDENCY, INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT,
                    INTERSTITIALS_ACTIVE, RV_RESET_INT_QUEUE, RV_GLOBAL_CAP, RV_RESET_TIME_IN_SECONDS,
                    bannerEnable)
};

// The editor-only fields of the asset: lookup fallbacks and a new player's switches.
struct AdsConfigEditorFields {
    bool rewardedAdSpotEnabled_Def = false;
    bool interstitialSpotEnabled_Def = false;
    bool bannerSpotEnabled_Def = false;
    std::int32_t minimumQuestForInterstitialSpot_Def = 0;
    std::int32_t minimumQuestForRewardedAdSpot_Def = 0;
    std::int32_t minimumLevelForBannerSpot_Def = 0;
    std::int32_t frequencyForInterstitialSpot_Def = 0;
    bool interstitialAdsDefaultState = true;
    bool bannerAdsDefaultState = true;
    TOLVANNE_RECORD(AdsConfigEditorFields, rewardedAdSpotEnabled_Def, interstitialSpotEnabled_Def,
                    bannerSpotEnabled_Def, minimumQuestForInterstitialSpot_Def,
                    minimumQuestForRewardedAdSpot_Def, minimumLevelForBannerSpot_Def,
                    frequencyForInterstitialSpot_Def, interstitialAdsDefaultState, bannerAdsDefaultState)
};

// The ads layer's configuration asset. Rewarded placements are looked up by name in a map filled
// from the record once a remote value has been accepted; until then every name reads the fallbacks.
class AdsConfig : public ScriptableConfig<AdsData>, public AdsConfigEditorFields {
public:
    static constexpr const char* kAssetName = "Config/AdsConfig";

    // Placement name to its settings.
    std::unordered_map<std::string, RewardedAdSpotSettings> rewardedAdSpotSettings;

    AdsConfig();

    // The record and the editor fields from the content file, then the name map (or the wait for it).
    bool LoadEditorState(std::string_view resourceName);
    // Fills the name map when the asset is initialized, else waits for its remote value.
    void OnEnable();

    // By spot id: outside the table, the editor fallback.
    bool GetInterstitialSpotEnabled(std::int32_t spotID) const;
    std::int32_t GetMinimumQuestForInterstitialSpot(std::int32_t spotID) const;
    std::int32_t GetFrequencyForInterstitialSpot(std::int32_t spotID) const;
    bool GetBannerAdSpotEnabled(std::int32_t spotID) const;
    std::int32_t GetMinimumLevelForBannerAd(std::int32_t spotID) const;

    // By placement name: a missing name gives the fallback (the cap: 0).
    bool GetRewardedAdSpotEnabled(const std::string& name) const;
    std::int32_t GetMinimumQuestForRewardedAdSpot(const std::string& name) const;
    std::int32_t GetRewardedAdSpotCap(const std::string& name) const;

    std::int32_t GetInterstitialTimeInterval() const { return Record().INTERSTITIAL_AD_TIME_INTERVAL; }
    std::int32_t GetInterstitialFrequencyInterval() const {
        return Record().INTERSTITIAL_AD_FREQUENCY_INTERVAL;
    }
    const std::string& GetInterstitialIntervalDependency() const {
        return Record().INTERSTITIAL_AD_INTERVAL_DEPENDENCY;
    }
    std::int32_t GetInterstitialFirstShowAtPlacement() const {
        return Record().INTERSTITIAL_FIRST_SHOW_AT_PLACEMENT;
    }
    bool GetInterstitialsActive() const { return Record().INTERSTITIALS_ACTIVE; }
    bool GetRVResetInterstitials() const { return Record().RV_RESET_INT_QUEUE; }
    std::int32_t GetRewardedAdGlobalCap() const { return Record().RV_GLOBAL_CAP; }
    std::int32_t GetRewardedAdResetTimeInSeconds() const { return Record().RV_RESET_TIME_IN_SECONDS; }
    bool GetBannerEnable() const { return Record().bannerEnable; }
    std::int32_t GetRewardedAdSpotCount() const {
        return static_cast<std::int32_t>(Record().rewardedAdSpotSettings.size());
    }

    void LogDefaultConfig() const;

private:
    const AdsData& Record() const { return forceUseDefault ? configDataDefault : configData; }
    void OnRemoteValueAccepted();
    engine::Subscription remoteValueAccepted_;
};

}  // namespace tolvanne
