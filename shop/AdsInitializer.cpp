#include "shop/AdsInitializer.h"

#include <algorithm>

#include "board/upgrades/SaveLoadCompatibilityProxy.h"
#include "engine/diag/Debug.h"

namespace tolvanne {

void AdsInitializer::Start() {
    if (AdsProxy* ads = adsProxy.get(); ads && !listening_) {
        ads->AddOnCapsChangedListener(this, &AdsInitializer::OnCapsChanged);
        listening_ = true;
    }
}

void AdsInitializer::OnDestroy() {
    if (AdsProxy* ads = adsProxy.get(); ads && listening_)
        ads->RemoveOnCapsChangedListener(this, &AdsInitializer::OnCapsChanged);
    listening_ = false;
}

void AdsInitializer::OnCapsChanged() {
    // What a rebuild sets comes from the stored record or the configuration and is rebuilt the
    // same way at the next start: only later changes (videos watched) ask for saves.
    if (recreating_) return;
    if (SaveLoadProxy* save = saveLoadProxy.get()) {
        save->RequestLocalSave();
        save->RequestCloudSave();
    }
}

void AdsInitializer::CaptureCloudState(std::string& buffer) {
    AdsSaveData record;
    record.version = currentSaveVersion;
    record.interstitialAdsEnabled = AdsController::GetInterstitialAdsStatus();
    record.bannerAdsEnabled = AdsController::GetBannerAdsStatus();
    record.rewardedGlobalCap = AdsController::GetRewardedAdGlobalCap();
    record.firstRewardTime = AdsController::GetFirstRewardTime();
    // By name, so the same caps always write the same text.
    std::vector<RewardedSpotCap> caps;
    for (const auto& [name, cap] : AdsController::GetRewardedAdSpotCaps()) caps.push_back({name, cap});
    std::sort(caps.begin(), caps.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    record.rewardedSpotCaps = std::move(caps);
    engine::json::AppendJson(buffer, record);
}

void AdsInitializer::RecreateCloudState(std::optional<std::string_view> data) {
    const Rebuilding rebuilding(recreating_);
    if (!data || data->find_first_not_of(" \t\r\n\v\f") == std::string_view::npos)
        return RecreateDefaultStateCloud();
    auto first = engine::json::FromJson<AdsSaveData>(*data);
    if (!first.ok()) {
        engine::Debug::LogError("[AdsInitializer] Unreadable ads record, starting as a new player: " +
                                first.error());
        return RecreateDefaultStateCloud();
    }
    std::string text(*data);
    SaveLoadCompatibilityProxy::SaveUpgradeCloud("AdsInitializer", first.value.version, currentSaveVersion,
                                                 text);
    auto read = engine::json::FromJson<AdsSaveData>(text);
    if (!read.ok()) {
        engine::Debug::LogError(
            "[AdsInitializer] Unreadable upgraded ads record, starting as a new player: " + read.error());
        return RecreateDefaultStateCloud();
    }
    const AdsSaveData& record = read.value;
    AdsController::SetInterstitialAdsEnabled(record.interstitialAdsEnabled);
    AdsController::SetBannerAdsStatus(record.bannerAdsEnabled);
    AdsController::SetRewardedAdGlobalCap(record.rewardedGlobalCap);
    AdsController::Caps caps;
    for (const RewardedSpotCap& cap : record.rewardedSpotCaps) caps[cap.name] = cap.cap;
    AdsController::SetRewardedAdSpotCaps(std::move(caps));
    AdsController::SetFirstRewardTime(record.firstRewardTime);
    if (AdsController::CheckIfNeedToResetRVCaps()) AdsController::ResetRewardedCaps();
}

void AdsInitializer::RecreateDefaultStateCloud() {
    const Rebuilding rebuilding(recreating_);
    const AdsConfig* config = adsConfig ? adsConfig.get() : AdsController::GetConfig();
    AdsController::SetInterstitialAdsEnabled(config ? config->interstitialAdsDefaultState : false);
    AdsController::SetBannerAdsStatus(config ? config->bannerAdsDefaultState : false);
    AdsController::ResetRewardedCaps();
}

}  // namespace tolvanne
