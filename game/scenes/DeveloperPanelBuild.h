#pragma once

namespace tolvanne {

// The developer item panel, in every build: a small toggle at the screen's left edge, beside the
// inventory button, shows a panel with the tree and level fields and the add button of
// the item request, and buttons that raise, lower or delete the board's selected item.
class DeveloperPanelBuild {
public:
    static constexpr int kSortingOrder = 50;
    // Object names the headless script's developer commands find the buttons by.
    static constexpr const char* kLevelUpButton = "DevLevelUpButton";
    static constexpr const char* kLevelDownButton = "DevLevelDownButton";
    static constexpr const char* kDeleteButton = "DevDeleteButton";

    // The board screen and the reward inventory are built.
    static void DeveloperPanel();
};

}  // namespace tolvanne
