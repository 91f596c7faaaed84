#pragma once
#include <span>

namespace engine {
class GameObject;
}  // namespace engine

namespace tolvanne {

class PopupController;

// The popup queue in the game scene, and the main screen's panels that ignore input while a popup
// sequence plays.
class PopupsBuild {
public:
    // The controller's tutorial trigger ("OnPopupSequenceFinished").
    static constexpr int kTutorialTriggerId = 9;

    // The controller with its configuration; it blocks the panels MainScreenPanels names. Call it
    // once the main screen's panels exist.
    static PopupController* GameScene();
    // The main screen's panels (object names) blocked during a sequence; a panel added to the main
    // screen joins this list.
    static std::span<const char* const> MainScreenPanels();
    // One more panel blocked during a sequence (it gets a canvas group if it has none).
    static void BlockDuringSequences(engine::GameObject* panel);
};

}  // namespace tolvanne
