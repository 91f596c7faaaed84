/*
 * Brings the discovery flags first to their new names, then to the new item trees. CloudFrom0
 * copies the three arrays across unchanged; CloudFrom1 takes that layout and passes each array
 * through Repack, which asks MigrateV1 for the new place of every set bit. Both write only at the
 * end, so an early return writes nothing.
 */
#include "board/upgrades/ItemDiscoverySaveUpgrades.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/upgrades/SaveLoadCompatibilityUtility.h"

namespace tolvanne {

namespace {

using Flags = std::vector<std::int32_t>;

// True only when the key is there and its value had the expected type; a default-filled array must
// not pass for a saved one.
bool HasArray(const engine::json::ReadReport& report, const char* name) {
    return report.has(name) && !report.isMismatched(name);
}

// Moves the bits of `old` into a fresh array of one entry per tree. A bit whose item would move
// to a tree beyond the array stays where it was; the array keeps at least the old entries, so no
// bit is lost.
Flags Repack(const SaveLoadCompatibilityUtility& utility, const Flags& old, std::size_t treeCount,
             const char* name) {
    // Filled apart from old, so a bit moved to a later tree is not met again and moved twice. With
    // 10 trees and 12 old entries the result has 12.
    Flags moved(std::max(treeCount, old.size()), 0);
    for (std::size_t t = 0; t < old.size(); ++t) {
        // The bit work is done unsigned because level 31 is the sign bit of the stored 32-bit
        // integer.
        const auto bits = static_cast<std::uint32_t>(old[t]);
        for (int l = 0; l < 32; ++l) {
            if (!(bits & (std::uint32_t{1} << l))) continue;
            const Vector2i to = utility.MigrateV1({static_cast<std::int32_t>(t), l});
            // Both halves of the target are checked: the tree must index moved, and the level must
            // be a valid shift for 32 bits.
            const bool fits =
                to.x >= 0 && static_cast<std::size_t>(to.x) < moved.size() && to.y >= 0 && to.y < 32;
            if (!fits) {
                utility.LogEntryKept(std::string(name) + " bit " + std::to_string(l) + " of tree " +
                                     std::to_string(t) + " would move to tree " + std::to_string(to.x) +
                                     ", beyond the item trees");
                // Index t is always in range here, since moved is at least as long as old.
                moved[t] =
                    static_cast<std::int32_t>(static_cast<std::uint32_t>(moved[t]) | (std::uint32_t{1} << l));
                continue;
            }
            // Bit 3 of tree 2 whose item moves to tree 5, level 1 sets the value 2 in moved[5].
            // The OR keeps bits already put there, and two items that land on one place share its
            // bit.
            auto& entry = moved[static_cast<std::size_t>(to.x)];
            entry = static_cast<std::int32_t>(static_cast<std::uint32_t>(entry) | (std::uint32_t{1} << to.y));
        }
    }
    return moved;
}

}  // namespace

void ItemDiscoverySaveUpgrades::CloudFrom0(SaveLoadCompatibilityUtility& utility) {
    auto read = engine::json::FromJson<DataV0>(utility.currentWorkspace);
    if (!read) {
        utility.LogRecordKept("the text does not read as the record: " + read.error());
        return;
    }
    const auto& report = read.report;
    if (!HasArray(report, "itemTreesDiscoveryFlags") || !HasArray(report, "itemTreesChestAvailableFlags") ||
        !HasArray(report, "itemTreesChestClaimedFlags"))
        return;
    DataV1 renamed;
    renamed.seenFlags = read.value.itemTreesDiscoveryFlags;
    renamed.rewardReadyFlags = read.value.itemTreesChestAvailableFlags;
    renamed.claimedFlags = read.value.itemTreesChestClaimedFlags;
    utility.WriteWorkspace(renamed);
}

void ItemDiscoverySaveUpgrades::CloudFrom1(SaveLoadCompatibilityUtility& utility) {
    const GameplayConfigurableSettings* settings = utility.configurableSettings.get();
    if (!settings) {
        utility.LogRecordKept("no item trees to re-pack the flags for");
        return;
    }
    DataV1 record;
    if (!utility.ReadWorkspace(record)) return;
    // Unequal lengths are only reported. Repack pads each array to at least the tree count, so
    // with 10 trees lengths of 8, 9 and 10 all become 10.
    if (record.rewardReadyFlags.size() != record.seenFlags.size() ||
        record.claimedFlags.size() != record.seenFlags.size())
        utility.LogNotice("the flag arrays differ in length (seen " +
                          std::to_string(record.seenFlags.size()) + ", reward-ready " +
                          std::to_string(record.rewardReadyFlags.size()) + ", claimed " +
                          std::to_string(record.claimedFlags.size()) + "); each is read over its own length");
    const std::size_t trees = settings->itemTrees.size();
    DataV1 upgraded;
    upgraded.seenFlags = Repack(utility, record.seenFlags, trees, "seenFlags");
    upgraded.rewardReadyFlags = Repack(utility, record.rewardReadyFlags, trees, "rewardReadyFlags");
    upgraded.claimedFlags = Repack(utility, record.claimedFlags, trees, "claimedFlags");
    utility.WriteWorkspace(upgraded);
}

}  // namespace tolvanne
