/*
 * Defines the haptic settings, one pattern per game event plus merge thresholds per item tree, and
 * the asset that loads and serves them. The event getters read the settings record directly, while
 * merge queries go through a table derived from it. A successful load clears that table, so both
 * then answer from the new settings.
 */
#pragma once
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/io/JsonRecord.h"
#include "framework/presentation/haptics/TapticsVibrationType.h"
#include "framework/presentation/haptics/TreeVibrationsData.h"

namespace tolvanne {

// The initial values here are in force until a load succeeds. A new field has to be named in the
// record macro as well as declared.
struct VibrationsConfigData {
    using T = TapticsVibrationType;
    T onTapParticlesVibrationType = T::Light;
    T onWheelWheelSectionChangedDuringRotationVibrationType = T::Light;
    T onWheelRewardDisplayedVibrationType = T::Success;
    T claimRewardFromCollectionVibrationType = T::Selection;
    T onPuzzleCollectAnimationVibrationType = T::Success;
    T onBoardFullVibrationType = T::Failure;
    T onSpawningFromSlotFailedVibrationType = T::Failure;
    // The answer for a merge whose tree is not configured, or whose level lies below all
    // thresholds of its tree.
    T defaultVibrationType = T::Selection;
    // If a tree id occurs twice, the first entry is used and the later one ignored. The levels
    // inside a tree may come in any order, as they are sorted when the table is built.
    std::vector<TreeVibrationsData> treeVibrations;
    T satisfyTamagotchiResourceVibrationType = T::Success;
    T buyItemToPetRoom = T::Success;
    T equipItemInPetRoom = T::Light;
    TOLVANNE_RECORD(VibrationsConfigData, onTapParticlesVibrationType,
                    onWheelWheelSectionChangedDuringRotationVibrationType,
                    onWheelRewardDisplayedVibrationType, claimRewardFromCollectionVibrationType,
                    onPuzzleCollectAnimationVibrationType, onBoardFullVibrationType,
                    onSpawningFromSlotFailedVibrationType, defaultVibrationType, treeVibrations,
                    satisfyTamagotchiResourceVibrationType, buyItemToPetRoom, equipItemInPetRoom)
};

// Which haptic pattern each game event plays, and per item tree which pattern a merge plays.
class VibrationsConfig : public engine::DataAsset {
public:
    // The resource that Load reads when the caller names none.
    static constexpr const char* kAssetName = "Settings/VibrationsConfig";

    // Open to direct writes. A changed event pattern shows at the next getter call, but a change
    // to treeVibrations made after the first merge query stays unseen until a successful Load.
    VibrationsConfigData data;

    // Reads the content file; a missing or unreadable one logs and keeps the start values.
    bool Load(const std::string& resource = kAssetName);

    TapticsVibrationType OnTapParticlesVibrationType() const { return data.onTapParticlesVibrationType; }
    TapticsVibrationType OnWheelSectionChangedDuringRotationVibrationType() const {
        return data.onWheelWheelSectionChangedDuringRotationVibrationType;
    }
    TapticsVibrationType OnWheelRewardDisplayedVibrationType() const {
        return data.onWheelRewardDisplayedVibrationType;
    }
    TapticsVibrationType ClaimRewardFromCollectionVibrationType() const {
        return data.claimRewardFromCollectionVibrationType;
    }
    TapticsVibrationType OnPuzzleCollectAnimationVibrationType() const {
        return data.onPuzzleCollectAnimationVibrationType;
    }
    TapticsVibrationType OnBoardFullVibrationType() const { return data.onBoardFullVibrationType; }
    TapticsVibrationType OnSpawningFromSlotFailedVibrationType() const {
        return data.onSpawningFromSlotFailedVibrationType;
    }
    TapticsVibrationType SatisfyTamagotchiResourceVibrationType() const {
        return data.satisfyTamagotchiResourceVibrationType;
    }
    TapticsVibrationType OnBuyItemToPetRoom() const { return data.buyItemToPetRoom; }
    TapticsVibrationType OnEquipItemInPetRoom() const { return data.equipItemInPetRoom; }

    // The pattern of a merge that produces level nodeId of tree treeId. The table is built on
    // first use and kept, as the asset's own cache.
    TapticsVibrationType GetVibrationTypeForMerging(int treeId, int nodeId);

private:
    // Maps a tree id to its thresholds, highest level first and without exact duplicates. No value
    // means not built yet, which differs from a built table without trees: that one is kept and
    // not built again on each query.
    std::optional<std::unordered_map<int, std::vector<TreeLevelVibrationData>>> _treeToVibrationConfiguration;
};

}  // namespace tolvanne
