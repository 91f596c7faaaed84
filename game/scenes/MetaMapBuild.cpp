#include "game/scenes/MetaMapBuild.h"

#include "board/economy/ExperienceProxy.h"
#include "board/model/GameplayConfigurableSettings.h"
#include "board/panels/InventoryProxy.h"
#include "engine/core/GameObject.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/save/SaveLoadProxy.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "meta/MetaMapController.h"
#include "meta/MetaMapProxy.h"

namespace tolvanne {

MetaMapController* MetaMapBuild::Controller() {
    auto* go = engine::GameObject::Create("MetaMapController");
    auto* controller = go->AddComponent<MetaMapController>();
    controller->analyticsConfig = GameAssets::DTDAnalytics();
    controller->settings = GameAssets::GameplaySettings();
    controller->inventoryProxy = go->AddComponent<InventoryProxy>();
    controller->experienceProxy = go->AddComponent<ExperienceProxy>();
    controller->saveLoadProxy = GameSaveModules::Attach(go, "MetaMapController");
    controller->analyticsProxy = go->AddComponent<AnalyticsProxy>();
    go->AddComponent<MetaMapProxy>();
    return controller;
}

}  // namespace tolvanne
