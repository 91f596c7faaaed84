#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/math/Vector3.h"
#include "meta/IMetaMapView.h"

namespace tolvanne {

// The meta map's view, until the meta map exists: the player stays on the first map and no
// building quest completes, so nothing raises onQuestCompleted yet.
class MetaMapViewController : public engine::Component, public IMetaMapView {
public:
    // The furthest map the player has reached; orders of later maps show greyed.
    std::int32_t currentFurthestMap = 0;
    // A building quest was completed: the building's screen point.
    engine::Event<engine::Vector3> onQuestCompleted;

    std::int32_t GetCurrentFurthestMap() const override { return currentFurthestMap; }
    std::string typeName() const override { return "MetaMapViewController"; }
};

}  // namespace tolvanne
