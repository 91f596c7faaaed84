/*
 * Loads the haptic settings and finds the pattern a merge plays. The first merge query turns the
 * list of trees into a lookup table, and later queries reuse it until a successful load discards
 * it.
 */
#include "framework/presentation/haptics/VibrationsConfig.h"

#include <algorithm>

#include "engine/diag/Debug.h"
#include "engine/io/Resources.h"

namespace tolvanne {

bool VibrationsConfig::Load(const std::string& resource) {
    const auto text = engine::Resources::LoadText(resource);
    if (!text) {
        engine::Debug::LogWarning("[VibrationsConfig] No haptics settings at " + resource);
        return false;
    }
    const auto report = engine::json::FromJsonOverwrite(*text, data);
    if (!report.ok()) {
        engine::Debug::LogWarning("[VibrationsConfig] Haptics settings " + resource +
                                  " unreadable: " + report.error);
        return false;
    }
    // The table was derived from the former settings; if it were kept, merges would go on playing
    // the old patterns after a reload.
    _treeToVibrationConfiguration.reset();
    return true;
}

TapticsVibrationType VibrationsConfig::GetVibrationTypeForMerging(int treeId, int nodeId) {
    if (!_treeToVibrationConfiguration) {
        auto& table = _treeToVibrationConfiguration.emplace();
        table.reserve(32);
        for (const TreeVibrationsData& tree : data.treeVibrations) {
            if (table.count(tree.treeId)) continue;  // the first entry of a tree counts
            auto& levels = table[tree.treeId];
            levels.reserve(16);
            // Only exact duplicates are dropped. Two entries with the same level and different
            // patterns both stay, and the stable sort keeps the one listed first in front, so that
            // one is found.
            for (const TreeLevelVibrationData& entry : tree.levelVibrationConfiguration)
                if (std::find(levels.begin(), levels.end(), entry) == levels.end()) levels.push_back(entry);
            std::stable_sort(levels.begin(), levels.end(),
                             [](const auto& a, const auto& b) { return a.CompareTo(b) < 0; });
        }
    }
    const auto it = _treeToVibrationConfiguration->find(treeId);
    if (it == _treeToVibrationConfiguration->end()) {
        engine::Debug::LogWarning("[VibrationsConfig]There is no vibration configuration for tree " +
                                  std::to_string(treeId));
        return data.defaultVibrationType;
    }
    // With the highest level first, the first threshold not above nodeId is the closest one: for
    // thresholds 10, 5 and 1, level 7 skips 10 and takes 5.
    for (const TreeLevelVibrationData& entry : it->second)
        if (entry.minLevelForVibration <= nodeId) return entry.vibrationType;
    // Reached when the tree has no entries or when all its thresholds lie above nodeId.
    engine::Debug::LogWarning("[VibrationsConfig]There is no vibration configuration for item with level " +
                              std::to_string(nodeId) + " from tree " + std::to_string(treeId));
    return data.defaultVibrationType;
}

}  // namespace tolvanne
