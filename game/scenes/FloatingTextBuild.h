#pragma once

namespace tolvanne {

class FloatingTextController;

// The floating texts of the game scene: their own canvas above both sides and the popups, the
// view with its pool and text template, and the controller every FloatingTextProxy reaches.
class FloatingTextBuild {
public:
    static constexpr int kSortingOrder = 35;

    static FloatingTextController* GameScene();
};

}  // namespace tolvanne
