/*
 * Sets up a board with a reward inventory and records what the inventory announces. The
 * constructor extends the design with item trees before it makes the board and the inventory, then
 * subscribes to the static added and removed events, whose items land in events as text. Push and
 * Stack go through the controller's static interface, so its state is reset before and after each
 * test.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardFixture.h"
#include "board/BoardTestSupport.h"
#include "board/panels/InventoryController.h"
#include "board/panels/InventoryProxy.h"
#include "engine/core/GameObject.h"
#include "framework/utilities/grid/Vector2i.h"

namespace boardtest {

// A chest of a tree level: a spawner with limited uses that costs nothing to tap.
inline tolvanne::Entity Chest(std::int32_t tree, std::int32_t level) {
    tolvanne::Entity e = Item(tree, level);
    // Overrides what Item set up: a chest doesn't merge, and its spawning is limited and free.
    e.IsMergeable = false;
    e.IsSpawner = true;
    e.LimitedSpawn = true;
    e.SpawnCost = 0;
    return e;
}

// A wallet, a 7 x 9 board and the reward inventory on it, with trees 0 to 22: the board's shared
// trees, plain four-level trees, chests in 12 and 13 (twelve levels, so older chest references
// exist), 22 three levels.
class InventoryFixture : public BoardFixture {
protected:
    InventoryFixture() {
        // Clears what an earlier test left, before the first controller of this one exists.
        tolvanne::InventoryController::ResetStaticState();
        // Starts at 4 because the lower trees come from the base fixture. The loop appends in
        // order, so a tree's number stays equal to its index, and it runs before MakeBoard reads
        // the design.
        for (std::int32_t t = 4; t <= 22; ++t) {
            std::vector<tolvanne::Entity> levels;
            const std::int32_t count = t == 12 || t == 13 ? 12 : t == 22 ? 3 : 4;
            for (std::int32_t l = 0; l < count; ++l)
                levels.push_back(t == 12 || t == 13 ? Chest(t, l) : Item(t, l));
            design->itemTrees.push_back(Tree(t, levels));
        }
        analyticsConfig->configData.chest_received = true;
        MakeWallet();
        board = MakeBoard();
        inventory = MakeInventory();
        // Subscribed after the inventory is made, so events starts without anything announced
        // during set-up.
        added = tolvanne::InventoryController::onItemAddedToInventory().Add(
            [this](tolvanne::Vector2i item) { events.push_back("added " + Name(item)); });
        removed = tolvanne::InventoryController::onItemRemovedFromInventory().Add(
            [this](tolvanne::Vector2i item) { events.push_back("removed " + Name(item)); });
        // Set-up may have asked for saves; tests count from zero.
        ClearSaveRequests();
    }
    ~InventoryFixture() override { tolvanne::InventoryController::ResetStaticState(); }

    tolvanne::InventoryController* MakeInventory() {
        // Replaces proxy but not the inventory field: a test that makes a second controller has to
        // keep the returned pointer.
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Inventory");
        auto* controller = go->AddComponent<tolvanne::InventoryController>();
        controller->gameplayConfig = design;
        controller->analyticsConfig = analyticsConfig;
        controller->gameplayController = board;
        auto* save = go->AddComponent<tolvanne::SaveLoadProxy>();
        save->saveClientIDCloud = 131;
        controller->saveLoadProxy = save;
        proxy = go->AddComponent<tolvanne::InventoryProxy>();
        e.EndLifecycleBatch();
        return controller;
    }

    static std::string Name(tolvanne::Vector2i item) {
        // An item is a pair with the tree in x and the level in y, so level 3 of tree 12 reads
        // "12:3".
        return std::to_string(item.x) + ":" + std::to_string(item.y);
    }
    // The stack from the top, as "tree:level" words.
    static std::vector<std::string> Stack() {
        std::vector<std::string> out;
        for (tolvanne::Vector2i item : tolvanne::InventoryController::ItemsFromTop())
            out.push_back(Name(item));
        return out;
    }
    static void Push(std::vector<tolvanne::Vector2i> items) {
        for (tolvanne::Vector2i item : items) tolvanne::InventoryController::PushItem(item);
    }
    void FillBoard() {
        // Puts level 0 of tree 1 on each of the 63 cells, leaving no room for an item taken from
        // the inventory.
        for (std::int32_t y = 0; y < 9; ++y)
            for (std::int32_t x = 0; x < 7; ++x) board->SpawnItem(1, 0, false, x, y, false, -1, -1);
    }

    tolvanne::GameplayController* board = nullptr;
    tolvanne::InventoryController* inventory = nullptr;
    tolvanne::InventoryProxy* proxy = nullptr;
    std::vector<std::string> events;
    engine::ListenerToken added, removed;
};

}  // namespace boardtest
