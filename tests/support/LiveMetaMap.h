#pragma once
#include <memory>

#include "board/model/GameplayConfigurableSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "meta/MapConfig.h"
#include "meta/MetaMapController.h"

namespace testsupport {

// A live meta map controller over one map of one building with plenty of quests, so the tests of
// the meta map's readers set its quest count and building levels through the developer setters.
class LiveMetaMap {
public:
    static constexpr int kQuests = 64;

    explicit LiveMetaMap(engine::Engine& e) {
        auto* settings = e.CreateAsset<tolvanne::GameplayConfigurableSettings>("MetaMapDesign");
        auto map = std::make_shared<tolvanne::MapConfig>();
        tolvanne::BuildingData building;
        building.buildingQuests.resize(kQuests);
        for (int i = 0; i <= kQuests; ++i)
            building.perLevelSprites.push_back(std::make_shared<engine::Sprite>());
        map->buildingData.push_back(std::move(building));
        map->questBatches = {{1, {0}}};
        settings->preloadedMaps = {map};
        e.BeginLifecycleBatch();
        controller_ =
            engine::GameObject::Create("MetaMapController")->AddComponent<tolvanne::MetaMapController>();
        controller_->settings = settings;
        e.EndLifecycleBatch();
        controller_->RecreateDefaultStateCloud();
    }

private:
    engine::Ref<tolvanne::MetaMapController> controller_;
};

}  // namespace testsupport
