#pragma once
#include <cstdint>

#include "engine/core/SceneManager.h"

namespace tolvanne {

class TreeViewPopup;

// The item-tree popups: the controller with its flash-sale proxy and two popups on root canvases
// of their own, BelowShop under the shop's place and AboveShop over it, each with its cell pool,
// booster panels, tutorial client and back-key command.
class TreePopupBuild {
public:
    static constexpr int kBelowShopSortingOrder = 23;
    static constexpr int kAboveShopSortingOrder = 26;
    static constexpr std::int32_t kBelowShopTutorialId = 14;
    static constexpr std::int32_t kAboveShopTutorialId = 15;
    static constexpr float kCell = 180;
    static constexpr float kSpacing = 24;
    static constexpr float kListWidth = 860;
    static constexpr int kInitialCells = 16;

    // The scene's services, the board's boosters and the game canvas are built.
    static void GameScene();
    // One cell: slot, picture, gift box, badges, immovable marker, undiscovered label, arrow and
    // level label.
    static engine::Template CellTemplate();
};

}  // namespace tolvanne
