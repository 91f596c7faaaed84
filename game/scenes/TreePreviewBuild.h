#pragma once

namespace tolvanne {

class TreePreviewTutorial;

// The tree preview the tutorial shows on the board: a row of item slots with arrows in the order
// row, on its own nested canvas, and its tutorial client. Built after the board screen.
class TreePreviewBuild {
public:
    static constexpr int kSortingOrder = 18;  // over the board, under every popup
    static constexpr int kTutorialClientId = 13;
    static constexpr int kItemViews = 5;
    // Sized to fit the order row right of its first card.
    static constexpr float kSlotSize = 120;
    static constexpr float kSpacing = 36;
    static constexpr float kPadding = 20;
    static constexpr float kEdgeMargin = 16;

    static TreePreviewTutorial* BoardPreview();
};

}  // namespace tolvanne
