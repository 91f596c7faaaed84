#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "board/BoardViewFixture.h"
#include "board/panels/InventoryProxy.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "framework/save/SaveLoadProxy.h"
#include "game/scenes/TaskRowBuild.h"
#include "meta/MetaMapViewController.h"
#include "shell/OrdersFixture.h"
#include "shell/orders/TaskItemsAnimationController.h"
#include "shell/orders/TaskView.h"
#include "shell/orders/TaskViewController.h"
#include "shell/orders/TasksController.h"
#include "shell/orders/TasksDatabase.h"
#include "shop/FlashSaleProxy.h"
#include "shop/PiggyBankProxy.h"

namespace rowtest {

// An order wanting the items and paying coins.
inline tolvanne::TaskData Order(std::vector<tolvanne::Vector2i> wanted, std::int32_t coins = 10,
                                std::int32_t map = 0) {
    tolvanne::TaskData data;
    data.requiredItems = std::move(wanted);
    data.rewardAmount = coins;
    data.mapID = map;
    return data;
}

using orderstest::Batch;

// The board screen (see BoardViewFixture) with the orders model over a pool the test gives and the
// orders row built as the game scene builds it, its cards from the game's card template. The board
// settings hold three characters for the portraits.
class TaskRowFixture : public boardtest::BoardViewFixture {
protected:
    TaskRowFixture() {
        tolvanne::FlashSaleProxy::ClearForTesting();
        design->itemTrees[1].eligibleForTasks = true;
        design->itemTrees[2].eligibleForTasks = true;
        design->characters = {
            {"character_a", true, 1, 0}, {"character_b", false, 1, 1}, {"character_c", true, 1, 2}};
        pool = e.CreateAsset<tolvanne::TasksDatabase>("Pool");
        MakeView();
    }
    ~TaskRowFixture() override { tolvanne::FlashSaleProxy::ClearForTesting(); }

    // The orders and the row, restored from the records given as the save manager does (the local
    // ones first); without an orders record they start from the pool.
    void MakeRow(std::vector<tolvanne::TaskBatch> batches, const std::string* localRecord = nullptr,
                 const std::string* cloudRecord = nullptr) {
        pool->taskPool = std::move(batches);
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("Orders");
        orders = go->AddComponent<tolvanne::TasksController>();
        orders->configurableSettings = design;
        orders->gameplayController = board;
        orders->itemDiscoveryProxy = discovery;
        orders->inventoryProxy = go->AddComponent<tolvanne::InventoryProxy>();
        orders->piggyBankProxy = go->AddComponent<tolvanne::PiggyBankProxy>();
        orders->tasksDatabase = pool;
        auto* proxy = go->AddComponent<tolvanne::SaveLoadProxy>();
        proxy->saveClientIDCloud = 171;
        orders->saveLoadProxy = proxy;
        orders->random.InitState(7);

        screen = Rect("BoardScreen", canvasRect, {0, 0});
        screen->setAnchorMin({0, 0});
        screen->setAnchorMax({1, 1});
        row = tolvanne::TaskRowBuild::TaskRow(screen->gameObject());
        row->gameplayController = board;
        row->boardViewController = view;
        row->configurableSettings = design;
        row->analyticsConfig = analyticsConfig;
        e.EndLifecycleBatch();
        // The live map view the row reads through its forwarding component.
        mapView = engine::GameObject::Create("MetaMapViewController")
                      ->AddComponent<tolvanne::MetaMapViewController>();
        Frames(1);
        if (localRecord) row->RecreateLocalState(*localRecord);
        if (cloudRecord)
            orders->RecreateCloudState(*cloudRecord);
        else
            orders->RecreateDefaultStateCloud();
        Frames(1);
    }

    // Both records captured, the orders and the row gone, and both built again from the records.
    void Restart() {
        std::string cloud, local;
        orders->CaptureCloudState(cloud);
        row->CaptureLocalState(local);
        for (engine::Transform* t : {orders->transform(), screen->transform()})
            engine::Object::Destroy(t->gameObject());
        Frames(1);
        MakeRow(pool->taskPool, &local, &cloud);
    }

    // The card at a list position; none while that position's card collects.
    tolvanne::TaskView* Card(std::size_t position) const {
        const auto& views = row->taskViews();
        return position < views.size() ? views[position].get() : nullptr;
    }
    // The order ids of the cards in the row's drawing order (left to right).
    std::vector<std::int32_t> DrawnOrder() const {
        std::vector<std::pair<int, std::int32_t>> placed;
        for (const auto& view : row->taskViews())
            if (const tolvanne::TaskView* card = view.get())
                placed.emplace_back(card->transform()->GetSiblingIndex(), card->id());
        std::sort(placed.begin(), placed.end());
        std::vector<std::int32_t> out;
        for (const auto& p : placed) out.push_back(p.second);
        return out;
    }
    std::vector<std::int32_t> CardIds() const {
        std::vector<std::int32_t> out;
        for (const auto& view : row->taskViews()) out.push_back(view ? view->id() : 0);
        return out;
    }
    std::int32_t SlotID(std::size_t slot) const { return orders->activeTasks()[slot].ID; }
    std::int32_t PortraitOf(std::int32_t taskId) const {
        for (const auto& [id, character] : row->taskCharacters())
            if (id == taskId) return character.index;
        return -1;
    }

    // Taps the card's collect button (as its handler does) and runs frames until the collect
    // finished; the frames it took, or -1 past the limit.
    int CollectAndFinish(tolvanne::TaskView* card, int limit = 1200) {
        card->OnCollectClicked();
        return FramesUntilCollectsEnd(limit);
    }
    int FramesUntilCollectsEnd(int limit = 1200) {
        for (int n = 0; n < limit; ++n) {
            if (row->taskViewsInCompletionAnimation().empty()) return n;
            Frames(1);
        }
        return -1;
    }

    tolvanne::TasksDatabase* pool = nullptr;
    tolvanne::TasksController* orders = nullptr;
    engine::RectTransform* screen = nullptr;
    tolvanne::TaskViewController* row = nullptr;
    tolvanne::MetaMapViewController* mapView = nullptr;
};

}  // namespace rowtest
