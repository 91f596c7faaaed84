#pragma once

namespace tolvanne {

class TreePreviewTutorial;

// The tree preview the tutorial shows on the board: a row of item slots with arrows over the
// upper part of the board, on its own nested canvas, and its tutorial client. Built after the
// board screen.
class TreePreviewBuild {
public:
    static constexpr int kSortingOrder = 18;  // over the board, under every popup
    static constexpr int kTutorialClientId = 13;
    static constexpr int kItemViews = 5;
    static constexpr float kSlotSize = 150;
    static constexpr float kSpacing = 44;

    static TreePreviewTutorial* BoardPreview();
};

}  // namespace tolvanne
