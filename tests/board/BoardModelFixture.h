/*
 * Extends the board fixture into a playable setup: the constructor completes the item trees, adds
 * a timer controller, makes the wallet and the board, and runs one frame. Trees and settings are
 * filled in before the board is created, and the wallet comes before the board because MakeBoard
 * passes on its proxy. The helpers then place and read items through the board member, and read or
 * set currencies through EconomyController's static calls.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/economy/EconomyController.h"
#include "board/model/BubbleConfig.h"
#include "board/model/GameplayController.h"
#include "board/model/GridSlotData.h"
#include "engine/core/GameObject.h"
#include "framework/time/TimerController.h"
#include "framework/time/UnifiedTime.h"

namespace boardtest {

// A board with running timers and a wallet, for selling, storage, the records and the developer
// tools. Trees beyond the shared ones (0 to 3): 4 a locked chest that unlocks in 60 s, 5 to 8 plain,
// 9 an energy consumable, 10 and 11 plain, 12 a chest, 13 plain.
class BoardModelFixture : public BoardFixture {
protected:
    // Starts from a plain item and turns merging off. The spawn cost is 0, one item is available
    // out of at most one, and the predefined list names level 0 of tree 1.
    static tolvanne::Entity Chest(std::int32_t tree, std::int32_t level) {
        tolvanne::Entity chest = Item(tree, level);
        chest.IsMergeable = false;
        chest.IsSpawner = true;
        chest.LimitedSpawn = true;
        chest.LimitedSpawnUses = 2;
        chest.SpawnCost = 0;
        chest.IsLocked = true;
        chest.UnlockTime = 60;
        chest.AvailableItemsToSpawn = chest.MaxAvailableItemsToSpawn = 1;
        chest.spawnerPredefinedItems = {{{1, 0}, tolvanne::SlotState::Unlocked}};
        return chest;
    }

    BoardModelFixture() {
        // FillTrees has put trees 0 to 3 at indexes 0 to 3, and the appends go on from 4 to 13
        // without a gap, so a tree's index equals its id. The lines below that index itemTrees
        // directly depend on this.
        design->itemTrees.push_back(Tree(4, {Chest(4, 0)}));
        for (std::int32_t t = 5; t <= 13; ++t) {
            if (t == 12) {
                design->itemTrees.push_back(Tree(12, {Chest(12, 0)}));
                continue;
            }
            tolvanne::Entity item = Item(t, 0);
            if (t == 9) {
                item.IsConsumable = true;
                item.ConsumableRewardType = static_cast<std::int32_t>(tolvanne::CurrencyType::Energy);
                item.ConsumableRewardAmount = 5;
            }
            design->itemTrees.push_back(Tree(t, {item}));
        }
        // Prices rise with the level: 3, 4, 5 and 6 for levels 0 to 3 of tree 1.
        for (auto& level : design->itemTrees[1].itemSettings) level.sellPrice = 3 + level.NodeID;
        for (tolvanne::Entity& spawner : design->itemTrees[0].itemSettings) {
            spawner.SpawnerRechargeTimeSingle = 60;
            spawner.SpawnerRechargeTime = 300;
        }
        internal->boardCurrencyAmount = 1;
        internal->timeToRegenerateBoardCurrency = 120;

        bubbles = e.CreateAsset<tolvanne::BubbleConfig>("Bubbles");
        tolvanne::BubbleData data;
        data.bubbleTimerInSeconds = 30;
        bubbles->configData = bubbles->configDataDefault = data;

        auto* timers = engine::GameObject::Create("Timers");
        time = timers->AddComponent<tolvanne::UnifiedTime>();
        timers->AddComponent<tolvanne::TimerController>()->time = time;

        wallet = MakeWallet();
        wallet->RecreateDefaultStateCloud();
        board = MakeBoard();
        Attach(board);
        e.RunFrames(1, 0.25);  // the timer controller has started
    }

    // Sets what MakeBoard leaves out, so a test that makes a second board has to call this for it
    // too. The fixed seed lets the board's random draws repeat from run to run.
    void Attach(tolvanne::GameplayController* b) {
        b->bubbleConfig = bubbles;
        b->time = time;
        b->random.InitState(7);
    }

    // Whole seconds of play in frames of a quarter second.
    void Frames(int seconds) { e.RunFrames(seconds * 4, 0.25); }
    void Put(std::int32_t tree, std::int32_t level, std::int32_t x, std::int32_t y) {
        board->SpawnItem(tree, level, false, x, y, true, -1, -1);
    }
    // Returns the live cell of the current board, so changes made through it reach the model. x
    // must be 0 to 6 and y 0 to 8, because the flat index goes straight into the grid.
    tolvanne::GridSlotData& At(std::int32_t x, std::int32_t y) {
        return board->grid[static_cast<std::size_t>(tolvanne::GameplayController::GetFlatID(x, y))];
    }
    // Leaves occupied cells alone, so items a test placed earlier stay where they are.
    void FillBoard(std::int32_t tree, std::int32_t level) {
        for (std::int32_t y = 0; y < 9; ++y)
            for (std::int32_t x = 0; x < 7; ++x)
                if (At(x, y).IsEmpty()) Put(tree, level, x, y);
    }
    // The board's items as "tree:level" per flat cell ("" for an empty cell).
    std::vector<std::string> Items() const {
        std::vector<std::string> out;
        for (const auto& cell : board->grid)
            out.push_back(cell.IsEmpty() ? std::string()
                                         : std::to_string(cell.Entity.TreeID) + ":" +
                                               std::to_string(cell.Entity.NodeID));
        return out;
    }
    static std::int64_t Coins() {
        return tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Coins);
    }
    static void SetCoins(std::int64_t amount) {
        tolvanne::EconomyController::SetCurrency(tolvanne::CurrencyType::Coins, amount, "test", false, false);
    }
    static std::int64_t Energy() {
        return tolvanne::EconomyController::GetCurrencyAmount(tolvanne::CurrencyType::Energy);
    }
    static void SetEnergy(std::int64_t amount) {
        tolvanne::EconomyController::SetCurrency(tolvanne::CurrencyType::Energy, amount, "test", false,
                                                 false);
    }

    tolvanne::EconomyController* wallet = nullptr;
    tolvanne::UnifiedTime* time = nullptr;
    tolvanne::BubbleConfig* bubbles = nullptr;
    // At, Put and Items work on this board; a test that makes another one has to store it here to
    // use them on it.
    tolvanne::GameplayController* board = nullptr;
};

}  // namespace boardtest
