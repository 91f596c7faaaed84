#pragma once
#include <cstdint>

namespace tolvanne {

class MetaMapController;
class MetaMapViewController;

// The meta map of the game scene.
class MetaMapBuild {
public:
    static constexpr std::int32_t kTutorialId = 12;    // the view's tutorial client and trigger
    static constexpr int kCharacterCanvasOrder = -10;  // over the map, under the game canvas
    static constexpr std::int32_t kGridWidth = 16;
    static constexpr std::int32_t kGridRows = 32;
    static constexpr float kSlotSize = 0.15f;  // world units

    // The progress model (a cloud save module) with its proxy; built before the experience, whose
    // player level is the model's building levels' sum.
    static MetaMapController* Controller();
    // The view over the model, built after the main canvas: the map camera below the game canvas,
    // the templates of the backgrounds, buildings and the tutorial character, the level-up effects,
    // the character pool and the slot grid over the character's path on the first map.
    static MetaMapViewController* View(MetaMapController* controller);
};

}  // namespace tolvanne
