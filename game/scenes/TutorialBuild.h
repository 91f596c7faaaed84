#pragma once
#include <vector>

namespace tolvanne {

class TutorialController;

// The tutorial in the game scene: its controller (a cloud save module) with the step lists, and
// the ids under which the scene's components take part (clients and triggers share numbering).
class TutorialBuild {
public:
    // Scene data: the ids of the components that take part.
    static constexpr int kGameplayControllerID = 1;
    static constexpr int kBoardViewTutorialControllerID = 2;
    static constexpr int kInventoryControllerID = 3;
    static constexpr int kInventoryViewControllerID = 4;
    static constexpr int kCommandBufferControllerID = 8;
    // Targets over the board view's tutorial places and the inventory button.
    static constexpr int kFirstMergeTargetID = 100;
    static constexpr int kSecondMergeTargetID = 101;
    static constexpr int kThirdMergeTargetID = 102;
    static constexpr int kSpawnTargetID = 103;
    static constexpr int kStarTargetID = 104;
    static constexpr int kBlockedAreaTargetID = 105;
    static constexpr int kInventoryButtonTargetID = 106;

    // The step assets under Tutorial/, by name: the linear chain in order, then the non-linear ones.
    static const std::vector<const char*>& LinearSteps();
    static const std::vector<const char*>& NonLinearSteps();

    // After the board screen: the board model, the board view, the inventory and the back-key
    // stack are in the scene.
    static TutorialController* GameScene();
};

}  // namespace tolvanne
