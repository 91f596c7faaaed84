#pragma once

namespace engine {
class GameObject;
}

namespace tolvanne {

// The board screen on the game canvas: the grid with its item and drag layers, the selection
// frame, the locked areas, the tutorial's targets, the storage button and the inventory button.
class BoardScreenBuild {
public:
    // Editor values: the board stands between the top panel's 250 units with the orders row's 240
    // under it, and the info panel's 290 units.
    static constexpr float kTopMargin = 490;
    static constexpr float kBottomMargin = 290;
    static constexpr int kBoardPadding = 16;
    static constexpr float kSelectorScale = 1.12f;
    // The bottom area's left column, the inventory button over the bottom to-meta button, centres
    // here: clear of the info panel and of the developer toggle at the screen's edge.
    static constexpr float kLeftColumnCentre = 160;

    // canvas is the game canvas; the board model, sound, haptics and animation are in the scene.
    static void BoardScreen(engine::GameObject* canvas);
};

}  // namespace tolvanne
