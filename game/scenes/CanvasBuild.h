#pragma once

namespace engine {
class GameObject;
}

namespace tolvanne {

class CanvasController;

// The game canvas as one screen shell: the board screen with its two to-meta buttons on one side;
// on the other, the five meta pages in a horizontal scroll view, the bottom tab bar and the play
// button; and the switch's cover on a root canvas of its own above both sides.
class CanvasBuild {
public:
    // Editor values (reference 1080 x 1920).
    static constexpr float kTransitionSeconds = 0.45f;
    static constexpr float kScreenScrollSeconds = 0.3f;
    static constexpr float kPanelSlideSeconds = 0.25f;
    static constexpr float kBottomPanelHeight = 230;
    static constexpr float kTabWidth = 216;
    static constexpr float kTabFoldedWidth = 184;
    static constexpr float kTabFoldedHeight = 150;
    static constexpr float kTabUnfoldedWidth = 212;
    static constexpr float kTabUnfoldedHeight = 215;
    static constexpr int kCoverSortingOrder = 40;

    // canvas is the game canvas holding the CanvasController; the board screen "BoardScreen" and
    // the scene's services are built already.
    static void GameCanvas(engine::GameObject* canvas);
    // The currency panel above both sides: a panel another builder made moves onto the game canvas
    // above both sides (its name and children kept) and joins the canvas's top-panel slides and
    // locks. Called after GameCanvas; nothing without a panel.
    static void AttachTopPanel(CanvasController* controller, engine::GameObject* panel);
};

}  // namespace tolvanne
