#pragma once

namespace engine {
class GameObject;
}

namespace tolvanne {

// The item info panel in the board screen's bottom area, between the inventory and the storage
// buttons: title, description, action line, the sell, undo, unlock, gem and video buttons and the
// info button.
class InfoPanelBuild {
public:
    // Placements of the panel's rewarded videos.
    static constexpr const char* kBubblePlacement = "bubblePop";
    static constexpr const char* kChestPlacement = "chestUnlock";
    static constexpr const char* kSpawnerPlacement = "itemInfoSpeedUp";
    // Room left for each of the bottom area's side buttons.
    static constexpr float kSideButtonRoom = 280;
    // The panel's tutorial client and trigger, and the targets on its unlock, gem and info buttons.
    static constexpr int kTutorialID = 5;
    static constexpr int kUnlockTarget = 140;
    static constexpr int kSpeedUpTarget = 141;
    static constexpr int kInfoTarget = 142;
    // Kept clear along the bottom edge: the developer strip lies there.
    static constexpr float kBottomClearance = 50;

    // screen is the "BoardScreen" object with the board view and its "BottomArea".
    static void InfoPanel(engine::GameObject* screen);
};

}  // namespace tolvanne
