#pragma once
#include <cstdint>

namespace tolvanne {

class MetaMapController;
class MetaMapViewController;
class QuestController;

// The building quests of the game scene: the controller with its proxy and tutorial trigger, and
// the quest and redesign bubble templates under a screen-space container on the Home page.
class QuestsBuild {
public:
    static constexpr std::int32_t kTutorialId = 13;  // the quests' tutorial trigger

    // After the map view and the main canvas.
    static QuestController* GameScene(MetaMapController* model, MetaMapViewController* view);
};

}  // namespace tolvanne
