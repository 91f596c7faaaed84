/*
 * Turns the meta map's progress into JSON and joins it with the state of its view. DumpMeta
 * returns null while there is no MetaMapController; otherwise Model walks the maps and the
 * buildings on each, and DumpMetaView supplies the other half, which may itself be null when the
 * model exists but the view does not.
 */
#include "app/dumps/MetaDump.h"

#include <nlohmann/json.hpp>

#include "app/dumps/MetaViewDump.h"
#include "board/economy/ExperienceController.h"
#include "meta/MetaMapController.h"

namespace tolvanne::host {

namespace {

nlohmann::json Model(MetaMapController& model) {
    nlohmann::json buildings = nlohmann::json::array();
    nlohmann::json quests = nlohmann::json::array();
    for (std::int32_t map = 0; map < model.MapCount(); ++map) {
        quests.push_back({{"map", map},
                          {"done", model.GetCompletedQuestsCountOnMap(map)},
                          {"total", model.GetQuestCountOnMap(map)}});
        for (std::int32_t index = 0; index < model.BuildingCountOnMap(map); ++index) {
            // A building has two numbers: its index on its own map and an id that adds the map's
            // offset. With an offset of 5, index 2 gives id 7. GetBuildingLevel takes the id,
            // while the other building calls here take map and index, so the two must not be mixed
            // up.
            const std::int32_t id = model.GetBuildingIDOffsetForMap(map) + index;
            buildings.push_back(
                {{"globalId", id},
                 {"map", map},
                 {"index", index},
                 {"level", model.GetBuildingLevel(id)},
                 {"maxLevel", model.GetBuildingMaxLevel(map, index)},
                 {"style", model.GetBuildingStyle(map, index)},
                 {"adStyleBought", model.IsStyleBought(map, index, MetaMapController::kAdStyle)},
                 {"gemStyleBought", model.IsStyleBought(map, index, MetaMapController::kGemStyle)}});
        }
    }
    return {{"map", model.CurrentMapID()},
            {"batch", model.CurrentQuestBatchIndex()},
            {"chains", model.CurrentQuestChainIndexes()},
            {"maps", model.MapCount()},
            {"buildings", std::move(buildings)},
            {"questsDone", std::move(quests)},
            {"totalQuestsDone", model.GetTotalCompletedQuests()},
            {"sumOfBuildingsLevels", model.SumOfBuildingsLevels()},
            {"allMapsCompleted", model.AllMapsCompleted()},
            {"playerLevel", ExperienceController::GetLevel()}};
}

}  // namespace

nlohmann::json DumpMeta() {
    MetaMapController* model = MetaMapController::instance();
    if (!model) return nullptr;
    return {{"model", Model(*model)}, {"view", DumpMetaView()}};
}

}  // namespace tolvanne::host
