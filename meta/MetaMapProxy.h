#pragma once
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "meta/IMetaMapProgress.h"

namespace tolvanne {

// The meta map's field-less forwarding component: every call goes to the live controller, with a
// neutral answer (0, false, -1 for a style) while there is none.
class MetaMapProxy : public engine::Component {
public:
    using LevelListener = std::function<void(std::int32_t, std::int32_t, std::int32_t)>;

    // The sum of every building's level; the player level is this + 1.
    std::int32_t GetSumOfBuildingsLevels() const {
        const IMetaMapProgress* map = IMetaMapProgress::Live();
        return map ? map->SumOfBuildingsLevels() : 0;
    }
    // The quests completed over all maps. Static: the board and the orders read it without a proxy
    // of their own.
    static std::int32_t GetTotalQuestCompletedCount() {
        const IMetaMapProgress* map = IMetaMapProgress::Live();
        return map ? map->GetTotalCompletedQuests() : 0;
    }
    bool AreAllMapsCompleted() const {
        IMetaMapProgress* map = IMetaMapProgress::Live();
        return map && map->AllMapsCompleted();
    }
    std::int32_t GatAmountOfFullyCompletedBuildings() const {
        IMetaMapProgress* map = IMetaMapProgress::Live();
        return map ? map->CountFullyCompletedBuildings() : 0;
    }
    std::int32_t GetBuildingStyle(std::int32_t mapId, std::int32_t buildingId) const {
        IMetaMapProgress* map = IMetaMapProgress::Live();
        return map ? map->GetBuildingStyle(mapId, buildingId) : -1;
    }
    void SetBuildingStyle(std::int32_t mapId, std::int32_t buildingId, std::int32_t styleId) const {
        if (IMetaMapProgress* map = IMetaMapProgress::Live())
            map->SetBuildingStyle(mapId, buildingId, styleId);
    }
    void SetBuildingStyleAsBuy(std::int32_t mapId, std::int32_t buildingId, std::int32_t styleId) const {
        if (IMetaMapProgress* map = IMetaMapProgress::Live()) map->SetStyleBought(mapId, buildingId, styleId);
    }
    bool IsBuildingStyleBought(std::int32_t mapId, std::int32_t buildingId, std::int32_t styleId) const {
        IMetaMapProgress* map = IMetaMapProgress::Live();
        return map && map->IsStyleBought(mapId, buildingId, styleId);
    }
    // An empty token while there is no controller.
    engine::ListenerToken AddOnBuildingLevelIncrementedListener(LevelListener listener) const {
        IMetaMapProgress* map = IMetaMapProgress::Live();
        return map ? map->BuildingLevelIncremented().Add(std::move(listener)) : engine::ListenerToken{};
    }
    void RemoveOnBuildingLevelIncrementedListener(engine::ListenerToken token) const {
        if (IMetaMapProgress* map = IMetaMapProgress::Live()) map->BuildingLevelIncremented().Remove(token);
    }
    // Takes the map out of its building mode (the controller's onHideBuildingMode).
    void ShowHome() const {
        if (IMetaMapProgress* map = IMetaMapProgress::Live()) map->ShowHome();
    }
};

}  // namespace tolvanne
