/*
 * Loads the ads tuning record and answers placement questions from it, with the editor fields as
 * fallbacks. LoadEditorState ends in OnEnable, which fills the rewarded name map or, while the
 * asset is not initialized, subscribes to a handler that calls OnEnable again. Banner and
 * interstitial lookups read the record directly, while rewarded lookups depend on that map being
 * filled.
 */
#include "framework/ads/AdsConfig.h"

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

namespace {
// The spot id is the row index and the member pointer picks the column: with three rows, ids 0 to
// 2 read a row, while -1 and 3 give the fallback.
template <class Table, class Field, class Value>
Value BySpot(const Table& table, std::int32_t spotID, Field field, Value fallback) {
    if (spotID < 0 || static_cast<std::size_t>(spotID) >= table.size()) return fallback;
    return table[static_cast<std::size_t>(spotID)].*field;
}
}  // namespace

AdsConfig::AdsConfig() {
    rewardedAdSpotSettings.reserve(16);
}

// Reads the resource twice, first for the record and then for the editor fields. Only a failed
// record load returns false; if the editor fields do not parse, they keep their present values.
bool AdsConfig::LoadEditorState(std::string_view resourceName) {
    if (!ScriptableConfig<AdsData>::LoadEditorState(resourceName)) return false;
    if (const auto text = engine::Resources::LoadText(resourceName)) {
        auto read = engine::json::FromJson<AdsConfigEditorFields>(*text);
        if (read.ok()) static_cast<AdsConfigEditorFields&>(*this) = read.value;
    }
    OnEnable();
    return true;
}

void AdsConfig::OnEnable() {
    // Dropping the old subscription first means repeated calls never leave more than one handler
    // attached.
    remoteValueAccepted_.Release();
    if (!initialized) {
        remoteValueAccepted_ = onDeserializedSuccess.Subscribe(this, &AdsConfig::OnRemoteValueAccepted);
        return;
    }
    // When two rows share a name, the later one wins.
    for (const RewardedAdSpotSettings& spot : Record().rewardedAdSpotSettings)
        rewardedAdSpotSettings[spot.name] = spot;
}

void AdsConfig::OnRemoteValueAccepted() {
    OnEnable();
}

bool AdsConfig::GetInterstitialSpotEnabled(std::int32_t spotID) const {
    return BySpot(Record().interstitialAdSpotSettings, spotID, &InterstitialAdSpotSettings::enabled,
                  interstitialSpotEnabled_Def);
}
std::int32_t AdsConfig::GetMinimumQuestForInterstitialSpot(std::int32_t spotID) const {
    return BySpot(Record().interstitialAdSpotSettings, spotID, &InterstitialAdSpotSettings::minimumLevel,
                  minimumQuestForInterstitialSpot_Def);
}
std::int32_t AdsConfig::GetFrequencyForInterstitialSpot(std::int32_t spotID) const {
    return BySpot(Record().interstitialAdSpotSettings, spotID, &InterstitialAdSpotSettings::frequency,
                  frequencyForInterstitialSpot_Def);
}
bool AdsConfig::GetBannerAdSpotEnabled(std::int32_t spotID) const {
    return BySpot(Record().bannerAdSpotSettings, spotID, &BannerAdSpotSettings::enabled,
                  bannerSpotEnabled_Def);
}
std::int32_t AdsConfig::GetMinimumLevelForBannerAd(std::int32_t spotID) const {
    return BySpot(Record().bannerAdSpotSettings, spotID, &BannerAdSpotSettings::minimumLevel,
                  minimumLevelForBannerSpot_Def);
}

bool AdsConfig::GetRewardedAdSpotEnabled(const std::string& name) const {
    const auto it = rewardedAdSpotSettings.find(name);
    return it == rewardedAdSpotSettings.end() ? rewardedAdSpotEnabled_Def : it->second.enabled;
}
std::int32_t AdsConfig::GetMinimumQuestForRewardedAdSpot(const std::string& name) const {
    const auto it = rewardedAdSpotSettings.find(name);
    return it == rewardedAdSpotSettings.end() ? minimumQuestForRewardedAdSpot_Def : it->second.minimumLevel;
}
std::int32_t AdsConfig::GetRewardedAdSpotCap(const std::string& name) const {
    const auto it = rewardedAdSpotSettings.find(name);
    return it == rewardedAdSpotSettings.end() ? 0 : it->second.capacity;
}

void AdsConfig::LogDefaultConfig() const {
    engine::Debug::Log(Serialize(configDataDefault));
}

}  // namespace tolvanne
