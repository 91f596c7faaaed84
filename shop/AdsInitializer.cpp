/*
 * Moves the ads state between AdsController and its cloud save record, and asks for saves when the
 * caps change. CaptureCloudState writes the controller's state as JSON; RecreateCloudState sets it
 * from a record, or from defaults when the record is missing, blank or refused. RefuseCloudRecord
 * judges a record without applying it, and both read through ReadAds and one shared CheckedRecord.
 * While a state is being rebuilt, recreating_ silences the listener that Start registers.
 */
#include "shop/AdsInitializer.h"

#include <algorithm>

#include "board/upgrades/SaveLoadCompatibilityProxy.h"
#include "engine/diag/Debug.h"
#include "framework/save/CheckedRecord.h"
#include "framework/save/SaveRecordCheck.h"

namespace tolvanne {

void AdsInitializer::Start() {
    // The flag keeps a repeated Start from registering twice, and lets OnDestroy remove only what
    // was added.
    if (AdsProxy* ads = adsProxy.get(); ads && !listening_) {
        ads->AddOnCapsChangedListener(this, &AdsInitializer::OnCapsChanged);
        listening_ = true;
    }
}

void AdsInitializer::OnDestroy() {
    if (AdsProxy* ads = adsProxy.get(); ads && listening_)
        ads->RemoveOnCapsChangedListener(this, &AdsInitializer::OnCapsChanged);
    // Cleared even when the proxy is already gone, so a later Start can register again.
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
    // ReadAds later passes this number to the upgrade as the version to start from.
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

namespace {

using AdsReading = CheckedRecord<AdsInitializer::AdsSaveData>::Reading;

// Created on first use and shared by every AdsInitializer, so Check and Take work on the same
// object. The save version is therefore not kept in it but comes with the reader each caller
// passes.
CheckedRecord<AdsInitializer::AdsSaveData>& CheckedAds() {
    static CheckedRecord<AdsInitializer::AdsSaveData> checked;
    return checked;
}

// Text that is empty or only whitespace counts as no record, not as a broken one:
// RefuseCloudRecord does not refuse it, and RecreateCloudState answers it with the defaults and
// logs no error.
bool BlankText(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

// An older record passes its upgrade steps first; what is refused is the record as upgraded.
AdsReading ReadAds(std::string_view data, std::int32_t currentSaveVersion) {
    AdsReading out;
    // The first parse is needed for the version the upgrade starts from; its other values are
    // replaced by the second parse. A text that fails here never reaches the upgrade.
    out.read = engine::json::FromJson<AdsInitializer::AdsSaveData>(data);
    if (!out.read.ok()) {
        out.refusal = "unreadable: " + out.read.error();
        return out;
    }
    // The upgrade gets its own string, because data is a read-only view of the caller's text.
    std::string text(data);
    SaveLoadCompatibilityProxy::SaveUpgradeCloud("AdsInitializer", out.read.value.version, currentSaveVersion,
                                                 text);
    out.read = engine::json::FromJson<AdsInitializer::AdsSaveData>(text);
    if (!out.read.ok()) {
        out.refusal = "unreadable upgraded: " + out.read.error();
        return out;
    }
    out.refusal = SaveRecordCheck::Shape(out.read.report);
    if (!out.refusal)
        out.refusal = SaveRecordCheck::NotNegative("rewardedGlobalCap", out.read.value.rewardedGlobalCap);
    const auto& caps = out.read.value.rewardedSpotCaps;
    // Stops at the first refusal, so an earlier one is never overwritten. The index is part of the
    // name: the second cap is checked as "rewardedSpotCaps[1].cap".
    for (std::size_t i = 0; i < caps.size() && !out.refusal; ++i)
        out.refusal =
            SaveRecordCheck::NotNegative("rewardedSpotCaps[" + std::to_string(i) + "].cap", caps[i].cap);
    return out;
}

}  // namespace

std::optional<std::string> AdsInitializer::RefuseCloudRecord(std::string_view data) {
    if (BlankText(data)) return std::nullopt;
    return CheckedAds().Check(data,
                              [this](std::string_view text) { return ReadAds(text, currentSaveVersion); });
}

void AdsInitializer::RecreateCloudState(std::optional<std::string_view> data) {
    // Taken before any setter runs and held until the method returns, so caps changes caused by
    // the rebuild do not ask for saves.
    const Rebuilding rebuilding(recreating_);
    if (!data || BlankText(*data)) return RecreateDefaultStateCloud();
    AdsReading reading =
        CheckedAds().Take(*data, [this](std::string_view text) { return ReadAds(text, currentSaveVersion); });
    // The controller is untouched up to here, so a refused record leaves none of its values behind
    // in the default state.
    if (reading.refusal) {
        engine::Debug::LogError("[AdsInitializer] Unreadable ads record, starting as a new player: " +
                                *reading.refusal);
        return RecreateDefaultStateCloud();
    }
    const auto& read = reading.read;
    const AdsSaveData& record = read.value;
    AdsController::SetInterstitialAdsEnabled(record.interstitialAdsEnabled);
    AdsController::SetBannerAdsStatus(record.bannerAdsEnabled);
    AdsController::SetRewardedAdGlobalCap(record.rewardedGlobalCap);
    AdsController::Caps caps;
    // A name listed twice keeps its last cap: 3 and then 5 for the same spot gives 5.
    for (const RewardedSpotCap& cap : record.rewardedSpotCaps) caps[cap.name] = cap.cap;
    AdsController::SetRewardedAdSpotCaps(std::move(caps));
    AdsController::SetFirstRewardTime(record.firstRewardTime);
    // Comes after the stored values are set; done earlier, the reset would be overwritten by them.
    if (AdsController::CheckIfNeedToResetRVCaps()) AdsController::ResetRewardedCaps();
}

void AdsInitializer::RecreateDefaultStateCloud() {
    const Rebuilding rebuilding(recreating_);
    // A configuration assigned to this component wins over the controller's own. With neither,
    // interstitial and banner ads start disabled; the rewarded caps are reset in every case.
    const AdsConfig* config = adsConfig ? adsConfig.get() : AdsController::GetConfig();
    AdsController::SetInterstitialAdsEnabled(config ? config->interstitialAdsDefaultState : false);
    AdsController::SetBannerAdsStatus(config ? config->bannerAdsDefaultState : false);
    AdsController::ResetRewardedCaps();
}

}  // namespace tolvanne
