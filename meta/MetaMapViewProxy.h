#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "meta/IMetaMapView.h"

namespace tolvanne {

// Reaches the live meta map view; does nothing without one (the furthest map reads 0).
class MetaMapViewProxy : public engine::Component, public IMetaMapView {
public:
    std::int32_t GetCurrentFurthestMap() const override { return CurrentFurthestMap(); }
    void AddOnQuestCompletionSequenceFinishedListener(engine::Event<>::Function listener) const;
    std::int32_t CurrentFurthestMap() const;
    void CenterOnMap(std::int32_t id) const;
    void ZoomOutOfBuilding(bool questCompleted, std::int32_t experienceReward) const;
    void SetBuildingStyle(std::int32_t map, std::int32_t buildingId, std::int32_t buildingStyle) const;
    void SetDefaultCurrentProgressBuildingSprite(std::int32_t mapId, std::int32_t buildingId) const;
    // The live view's home/quest layout switch.
    void ToggleMetaScreen() const;
    void ShowQuests(bool isShowedForced) const;
    void ShowHome(bool isShowedForced) const;
    std::string typeName() const override { return "MetaMapViewProxy"; }
};

}  // namespace tolvanne
