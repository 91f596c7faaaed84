#pragma once
#include <cstdint>

namespace tolvanne {

class MetaMapController;
class MetaMapUIController;
class MetaMapViewController;
class QuestController;

// The building quests of the game scene: the controller with its proxy and tutorial trigger, and
// the quest and redesign bubble templates under a screen-space container on the Home page.
class QuestsBuild {
public:
    static constexpr std::int32_t kTutorialId = 13;  // the quests' tutorial trigger

    // After the map view and the main canvas.
    static QuestController* GameScene(MetaMapController* model, MetaMapViewController* view);
    // After the Home screen's layout switch: the switch minimises and maximises the bubbles, a tap
    // on a bubble in home mode switches it, and the quest badge goes on its toggle.
    static void JoinHomeScreen(QuestController* quests, MetaMapUIController* ui, MetaMapViewController* view);
    static constexpr const char* kBadgePicture = "Meta/QuestBadge";
};

}  // namespace tolvanne
