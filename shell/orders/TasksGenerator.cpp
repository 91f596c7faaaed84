/*
 * Turns the trees of the board's spawners into one order. GenerateTask refreshes the eligible
 * trees, files them into one list per level, then draws up to three items: the earlier ones take
 * random shares of the target cost, and the last takes the power of two nearest to what is left.
 * AvailableLevel swaps a level with no tree for the nearest one that has some. The lists are
 * static and lose entries as items are drawn, so calls must not overlap.
 */
#include "shell/orders/TasksGenerator.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <string>

#include "engine/diag/Debug.h"

namespace tolvanne {

namespace {
// There are 20 level lists but only 16 costs. GenerateTask files no tree above level 15, so the
// last four lists stay empty.
constexpr std::int32_t kLevelLists = TasksGenerator::ITEM_DICTIONARY_INITIAL_CAPACITY;
constexpr std::int32_t kCostLevels = static_cast<std::int32_t>(TasksGenerator::POWERS_OF_2.size());
// Far more than the number of lists, so a search starting from any valid level reaches all of
// them.
constexpr std::int32_t kSearchSteps = 1000;
}  // namespace

void TasksGenerator::Initialize() {
    for (auto& list : itemLevelAvailableCount) list.reserve(5);
    eligibleItemTreesForGeneration.reserve(16);
    initialized = true;
}

// Halves x until it reaches 1 and doubles the result each time: 13 goes 6, 3, 1 and gives 8. Zero
// and negative input give 1.
std::int32_t TasksGenerator::ClosestSmallerPowerOf2(std::int32_t x) {
    std::int32_t power = 1;
    while (x > 1) {
        x /= 2;
        power *= 2;
    }
    return power;
}

// Copies the highest set bit of x - 1 into the bits below it, then adds 1: 5 becomes 4, then 7,
// and returns 8. Subtracting first makes a power of two return itself: 8 becomes 7 and returns 8.
std::int32_t TasksGenerator::ClosestBiggerPowerOf2(std::int32_t x) {
    x -= 1;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    return x + 1;
}

// The exponent is the bit width less one: 8 is four bits wide, so level 3. The cap keeps the
// result a valid list index.
std::int32_t TasksGenerator::LevelOfPower(std::int32_t power) {
    if (power < 1) return 0;
    const int level = std::bit_width(static_cast<std::uint32_t>(power)) - 1;
    return std::min(level, kLevelLists - 1);
}

// The range test has to come before the tree is indexed. Both callers share this one rule;
// HasEligibleSpawner asks quietly, while collecting the trees logs what it skips.
bool TasksGenerator::Eligible(std::int32_t treeID, std::span<const ItemTree> itemTrees, bool log) {
    if (treeID < 0 || treeID >= static_cast<std::int32_t>(itemTrees.size())) {
        if (log)
            engine::Debug::LogError("[TasksGenerator] Spawn tree " + std::to_string(treeID) +
                                    " is not in the item trees; skipped");
        return false;
    }
    const ItemTree& tree = itemTrees[static_cast<std::size_t>(treeID)];
    if (!tree.eligibleForTasks) return false;
    if (tree.Length() > kCostLevels) {
        if (log)
            engine::Debug::LogError("[TasksGenerator] Tree " + std::to_string(treeID) + " has " +
                                    std::to_string(tree.Length()) + " levels, orders take trees of at most " +
                                    std::to_string(kCostLevels) + "; skipped");
        return false;
    }
    return true;
}

// A tree without levels does not count, since it would add nothing to the level lists and
// GenerateTask could not draw from it.
bool TasksGenerator::HasEligibleSpawner(const std::vector<GridSlotData>& boardState,
                                        std::span<const ItemTree> itemTrees) {
    for (const GridSlotData& cell : boardState) {
        if (cell.IsEmpty() || !cell.Entity.IsSpawner) continue;
        for (const std::int32_t id : cell.Entity.SpawnTreeIDs)
            if (Eligible(id, itemTrees, false) && itemTrees[static_cast<std::size_t>(id)].Length() > 0)
                return true;
    }
    return false;
}

void TasksGenerator::CollectEligibleTrees(const std::vector<GridSlotData>& boardState,
                                          std::span<const ItemTree> itemTrees) {
    eligibleItemTreesForGeneration.clear();
    for (const GridSlotData& cell : boardState) {
        // A spawner counts whatever its cell's state.
        if (cell.IsEmpty() || !cell.Entity.IsSpawner) continue;
        for (const std::int32_t id : cell.Entity.SpawnTreeIDs) {
            // Several spawners may produce the same tree. Listing it once keeps it from being
            // drawn more often and from filling two places on a level.
            if (std::find(eligibleItemTreesForGeneration.begin(), eligibleItemTreesForGeneration.end(), id) !=
                eligibleItemTreesForGeneration.end())
                continue;
            if (Eligible(id, itemTrees, true)) eligibleItemTreesForGeneration.push_back(id);
        }
    }
}

// Steps outward from the wanted level. With wanted 5 and trees only on levels 3 and 7, step 1
// finds nothing and step 2 tries 7 before 3. Each side has its own range test, so the search goes
// on upward after it has passed level 0, and the other way round.
std::int32_t TasksGenerator::AvailableLevel(std::int32_t wanted) {
    const auto holds = [](std::int32_t level) {
        return !itemLevelAvailableCount[static_cast<std::size_t>(level)].empty();
    };
    if (wanted >= 0 && wanted < kLevelLists && holds(wanted)) return wanted;
    for (std::int32_t j = 1; j <= kSearchSteps; ++j) {
        if (wanted + j >= 0 && wanted + j < kLevelLists && holds(wanted + j)) return wanted + j;
        if (wanted - j >= 0 && wanted - j < kLevelLists && holds(wanted - j)) return wanted - j;
    }
    return -1;
}

Task TasksGenerator::GenerateTask(const std::vector<GridSlotData>* boardState,
                                  std::span<const ItemTree> itemTrees, std::int32_t targetEnergyCost,
                                  std::int32_t rewardAmount, engine::RandomGenerator& random) {
    if (!initialized) Initialize();
    if (boardState) CollectEligibleTrees(*boardState, itemTrees);

    // Refilled on each call because the draws below erase from these lists; the eligible trees
    // themselves are kept.
    for (auto& list : itemLevelAvailableCount) list.clear();
    for (const std::int32_t id : eligibleItemTreesForGeneration) {
        // Trees past the table's end cannot come back from an older board: checked when listed.
        if (id < 0 || id >= static_cast<std::int32_t>(itemTrees.size())) continue;
        // A tree with 4 levels enters lists 0 to 3, so it can be asked for at any level it has.
        const std::int32_t length = std::min(itemTrees[static_cast<std::size_t>(id)].Length(), kCostLevels);
        for (std::int32_t level = 0; level < length; ++level)
            itemLevelAvailableCount[static_cast<std::size_t>(level)].push_back(id);
    }

    Task task;
    task.taskData.rewardAmount = rewardAmount;
    const bool anyTree = std::any_of(itemLevelAvailableCount.begin(), itemLevelAvailableCount.end(),
                                     [](const auto& list) { return !list.empty(); });
    if (!anyTree) {
        // No spawner of an eligible tree: the search's last steps find nothing, once for this attempt.
        for (int i = 0; i < 5; ++i) engine::Debug::LogError("OH NO!");
        return task;
    }

    // Range leaves out its upper bound, hence the + 1; the index draw further down relies on the
    // same rule.
    const std::int32_t count = random.Range(1, MAX_ITEMS_PER_TASK + 1);
    auto& items = task.taskData.requiredItems;
    items.reserve(static_cast<std::size_t>(count));
    std::int32_t remaining = targetEnergyCost;
    for (std::int32_t i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        // An earlier item moved to a higher level can take the whole target: count it as 1.
        remaining = std::max(remaining, 1);
        std::int32_t wanted = 0;
        if (!last) {
            // With 1 remaining, the range from 1 up to but excluding 1 would be empty, and with 2
            // the only possible draw is 1, so both skip the generator.
            const std::int32_t r = remaining <= 2 ? 1 : random.Range(1, remaining);
            wanted = LevelOfPower(ClosestSmallerPowerOf2(r));
        } else {
            // With 13 remaining the candidates are 8 and 16, at distances 5 and 3, so 16 wins and
            // level 4 is wanted. A tie takes the bigger one: 12 is 4 away from both and also gives
            // 16.
            const std::int32_t s = ClosestSmallerPowerOf2(remaining);
            const std::int32_t b = ClosestBiggerPowerOf2(remaining);
            const std::int64_t toSmaller = std::llabs(static_cast<std::int64_t>(s) - remaining);
            const std::int64_t toBigger = std::llabs(static_cast<std::int64_t>(b) - remaining);
            wanted = LevelOfPower(toSmaller < toBigger ? s : b);
        }
        const std::int32_t level = AvailableLevel(wanted);
        if (level < 0) {
            // Earlier items took every tree: the order keeps the items it has.
            for (int k = 0; k < 5; ++k) engine::Debug::LogError("OH NO!");
            break;
        }
        // Charges the level actually found, not the wanted one. If 20 remain and the nearest
        // stocked level is 5, the charge is 32 and the remainder drops to -12, which the next
        // round raises to 1.
        if (!last) remaining -= POWERS_OF_2[static_cast<std::size_t>(std::min(level, kCostLevels - 1))];
        auto& list = itemLevelAvailableCount[static_cast<std::size_t>(level)];
        const std::int32_t pick = random.Range(0, static_cast<std::int32_t>(list.size()));
        items.emplace_back(list[static_cast<std::size_t>(pick)], level);
        // The tree leaves only this level's list: an order cannot ask for the same tree and level
        // twice, but the tree may return at another level.
        list.erase(list.begin() + pick);
    }
    return task;
}

}  // namespace tolvanne
