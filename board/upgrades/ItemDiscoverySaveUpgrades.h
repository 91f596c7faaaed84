#pragma once
#include <cstdint>
#include <vector>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

class SaveLoadCompatibilityUtility;

// Item discovery's upgrade steps and the older record layouts they read and write. Each array
// holds one entry per item tree, bit l of entry t standing for level l of tree t.
class ItemDiscoverySaveUpgrades {
public:
    // The record of version 0: the arrays under their first names.
    struct DataV0 {
        std::vector<std::int32_t> itemTreesDiscoveryFlags;
        std::vector<std::int32_t> itemTreesChestAvailableFlags;
        std::vector<std::int32_t> itemTreesChestClaimedFlags;
        TOLVANNE_RECORD(DataV0, itemTreesDiscoveryFlags, itemTreesChestAvailableFlags,
                        itemTreesChestClaimedFlags)
    };

    // The record of version 1; no version field.
    struct DataV1 {
        std::vector<std::int32_t> seenFlags;
        std::vector<std::int32_t> rewardReadyFlags;
        std::vector<std::int32_t> claimedFlags;
        TOLVANNE_RECORD(DataV1, seenFlags, rewardReadyFlags, claimedFlags)
    };

    // The arrays get their new names, when all three are there.
    static void CloudFrom0(SaveLoadCompatibilityUtility& utility);
    // Every set bit moves with its item to the item's new tree and level.
    static void CloudFrom1(SaveLoadCompatibilityUtility& utility);
};

}  // namespace tolvanne
