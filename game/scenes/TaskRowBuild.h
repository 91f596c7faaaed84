#pragma once
#include <cstdint>

namespace engine {
class GameObject;
}

namespace tolvanne {

class TaskViewController;

// The orders row on the board screen, under the top panel: a horizontal scroll view whose content
// holds a few fixed children and then the order cards, the card pool, the flight of an order's
// items into its card, the tutorial's target that follows the ready card, and the row's save
// module and tutorial hooks.
class TaskRowBuild {
public:
    // The row's band below the top panel; the board starts under it.
    static constexpr float kRowHeight = 240;
    static constexpr float kSpacing = 12;
    static constexpr int kFixedChildren = 3;
    static constexpr int kPoolSize = 5;
    static constexpr std::int32_t kTutorialId = 11;     // client and trigger
    static constexpr std::int32_t kTaskTargetId = 170;  // the ready card, for the pointer
    static constexpr std::int32_t kCallerId = 3103;     // marks the board's matching items
    static constexpr const char* kRowName = "TaskRow";
    static constexpr const char* kInterstitialPlacement = "task";

    // screen is the board screen; the board model and view, sound, haptics, the ads layer, the
    // experience and the game canvas are in the scene.
    static TaskViewController* TaskRow(engine::GameObject* screen);
};

}  // namespace tolvanne
