#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "board/model/GridSlotData.h"
#include "board/model/ItemTree.h"
#include "engine/platform/Random.h"
#include "shell/orders/Task.h"

namespace tolvanne {

// Makes one order of one to three items from the trees the board's spawners produce, sized by
// cost: an item of level L is worth 2^L items of level 0, and the levels' costs add up to roughly
// the target. Static state only, reused from call to call.
class TasksGenerator {
public:
    static constexpr std::array<std::int32_t, 16> POWERS_OF_2 = {
        1, 2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
    static constexpr std::int32_t ITEM_DICTIONARY_INITIAL_CAPACITY = 20;
    static constexpr std::int32_t MAX_ITEMS_PER_TASK = 3;

    // The order (ID, taskIndex and globalTaskIndex 0). With a null board the trees of the previous
    // call stay. When no eligible spawner stands on the board the order has no required items
    // (IsGenerated false): the caller leaves its slot empty.
    static Task GenerateTask(const std::vector<GridSlotData>* boardState, std::span<const ItemTree> itemTrees,
                             std::int32_t targetEnergyCost, std::int32_t rewardAmount,
                             engine::RandomGenerator& random);
    // True when GenerateTask made an order (it has required items).
    static bool IsGenerated(const Task& task) { return !task.taskData.requiredItems.empty(); }
    // True when some cell holds a spawner of a tree eligible for orders.
    static bool HasEligibleSpawner(const std::vector<GridSlotData>& boardState,
                                   std::span<const ItemTree> itemTrees);

    static void Initialize();
    static std::int32_t ClosestSmallerPowerOf2(std::int32_t x);
    static std::int32_t ClosestBiggerPowerOf2(std::int32_t x);
    // The trees the last board gave, in discovery order.
    static const std::vector<std::int32_t>& EligibleTrees() { return eligibleItemTreesForGeneration; }

private:
    static bool Eligible(std::int32_t treeID, std::span<const ItemTree> itemTrees, bool log);
    static void CollectEligibleTrees(const std::vector<GridSlotData>& boardState,
                                     std::span<const ItemTree> itemTrees);
    // The level nearest the wanted one whose list holds a tree (the higher at equal distance);
    // -1 when every list is empty.
    static std::int32_t AvailableLevel(std::int32_t wanted);
    static std::int32_t LevelOfPower(std::int32_t power);

    static inline std::array<std::vector<std::int32_t>, ITEM_DICTIONARY_INITIAL_CAPACITY>
        itemLevelAvailableCount;
    static inline std::vector<std::int32_t> eligibleItemTreesForGeneration;
    static inline bool initialized = false;
};

}  // namespace tolvanne
