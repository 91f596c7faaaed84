/*
 * Sets up a meta map model in a small engine, so that a test can raise levels or restore records
 * and look at the result. Map turns quest counts into a configuration, and Make puts such maps
 * into the shared settings, wires a controller to a save proxy and a recording inventory, and
 * gives it a new player's state. Make then clears the load counter and the save state, so what a
 * test sees afterwards comes from its own calls. The static save state is also reset before and
 * after each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/model/GameplayConfigurableSettings.h"
#include "board/panels/InventoryProxy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveLoadProxy.h"
#include "meta/MapConfig.h"
#include "meta/MetaMapController.h"

namespace metatest {

// The reward inventory's proxy, remembering what it was given.
class WatchedInventory : public tolvanne::InventoryProxy {
public:
    std::vector<std::string> added;
    // Records the item as "x:y source", for example "12:1 level_up", and does not call the base
    // class, so a test can compare what was given and in which order.
    void AddItem(tolvanne::Vector2i item, const std::string& source) override {
        added.push_back(std::to_string(item.x) + ":" + std::to_string(item.y) + " " + source);
    }
};

// A map of buildings with the given quest counts (pictures = quests + 1 each) and batches.
inline std::shared_ptr<tolvanne::MapConfig> Map(const std::vector<int>& quests,
                                                const std::vector<tolvanne::QuestBatch>& batches) {
    auto map = std::make_shared<tolvanne::MapConfig>();
    for (int count : quests) {
        tolvanne::BuildingData building;
        building.buildingQuests.resize(static_cast<std::size_t>(count));
        // Runs up to and including count, because level 0 needs a picture too: two quests give
        // pictures for levels 0, 1 and 2. A count must not be negative, since the cast above would
        // turn it into a huge size.
        for (int i = 0; i <= count; ++i)
            building.perLevelSprites.push_back(std::make_shared<engine::Sprite>());
        map->buildingData.push_back(std::move(building));
    }
    map->questBatches = batches;
    return map;
}

// The model over the maps, as the game scene sets it up, with a new player's state.
class MetaMapFixture : public ::testing::Test {
protected:
    MetaMapFixture() {
        engine::Debug::SetEchoToStderr(false);
        tolvanne::SaveLoadManager::ResetSharedState();
        settings = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("Design");
    }
    ~MetaMapFixture() override {
        tolvanne::SaveLoadManager::ResetSharedState();
        engine::Debug::SetEchoToStderr(true);
    }

    // A model over these maps; the new player's state unless told otherwise.
    tolvanne::MetaMapController* Make(tolvanne::GameplayConfigurableSettings::Maps maps, bool fresh = true) {
        settings->preloadedMaps = std::move(maps);
        // All references are set before the lifecycle batch ends, so the controller is wired by
        // the time it closes.
        e.BeginLifecycleBatch();
        auto* go = engine::GameObject::Create("MetaMap");
        auto* save = go->AddComponent<tolvanne::SaveLoadProxy>();
        save->saveClientIDCloud = 140;
        inventory = go->AddComponent<WatchedInventory>();
        model = go->AddComponent<tolvanne::MetaMapController>();
        model->settings = settings;
        model->saveLoadProxy = save;
        model->inventoryProxy = inventory;
        e.EndLifecycleBatch();
        loaded = 0;
        loadedToken = model->onMetaMapDataLoaded.Add([this] { ++loaded; });
        if (fresh) model->RecreateDefaultStateCloud();
        // Creating the default state can raise the loaded event, so the counter starts again at 0
        // after it.
        loaded = 0;
        tolvanne::SaveLoadManager::ResetSharedState();
        return model;
    }
    std::string Capture() const {
        std::string text;
        model->CaptureCloudState(text);
        return text;
    }
    std::vector<std::int32_t> Chains() const { return model->CurrentQuestChainIndexes(); }

    // Declared before the engine, so it exists before the engine starts and until after it is
    // gone.
    engine::LogCapture log;
    engine::Engine e;
    tolvanne::GameplayConfigurableSettings* settings = nullptr;
    // Plain pointers to what the latest Make created. After a test destroys the object they must
    // not be used until the next Make.
    tolvanne::MetaMapController* model = nullptr;
    WatchedInventory* inventory = nullptr;
    int loaded = 0;
    engine::ListenerToken loadedToken;
};

}  // namespace metatest
