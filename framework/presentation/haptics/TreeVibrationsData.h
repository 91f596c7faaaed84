/*
 * Holds the merge haptics of one item tree as JSON records: a tree id and a list of level
 * thresholds, each with its pattern.
 */
#pragma once
#include <cstddef>
#include <vector>

#include "engine/io/JsonRecord.h"
#include "framework/presentation/haptics/TapticsVibrationType.h"

namespace tolvanne {

// From this level of a tree on, merges play this pattern. Ordered highest level first.
struct TreeLevelVibrationData {
    int minLevelForVibration = 0;
    TapticsVibrationType vibrationType = TapticsVibrationType::None;
    TOLVANNE_RECORD(TreeLevelVibrationData, minLevelForVibration, vibrationType)

    bool operator==(const TreeLevelVibrationData& o) const {
        return minLevelForVibration == o.minLevelForVibration && vibrationType == o.vibrationType;
    }
    // Reversed on purpose, so that an ascending sort puts high levels first: level 10 against 5
    // gives -1. Patterns are not compared, so 0 does not imply equality by operator==.
    int CompareTo(const TreeLevelVibrationData& o) const {
        return o.minLevelForVibration < minLevelForVibration
                   ? -1
                   : (o.minLevelForVibration > minLevelForVibration);
    }
    // Equal entries share a level and therefore a hash; entries that differ only in pattern
    // collide, which hashing permits.
    std::size_t Hash() const { return static_cast<std::size_t>(minLevelForVibration); }
};

struct TreeVibrationsData {
    int treeId = 0;
    std::vector<TreeLevelVibrationData> levelVibrationConfiguration;
    TOLVANNE_RECORD(TreeVibrationsData, treeId, levelVibrationConfiguration)
};

}  // namespace tolvanne
