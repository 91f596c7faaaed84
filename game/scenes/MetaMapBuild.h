#pragma once
#include <cstdint>

namespace tolvanne {

class MetaMapModel;
class MetaMapViewController;

// The meta map's view in the game scene: the map camera below the game canvas, the templates of
// the backgrounds, buildings and the tutorial character, the level-up effects, the character
// pool and the slot grid over the character's path on the first map.
class MetaMapBuild {
public:
    static constexpr std::int32_t kTutorialId = 12;    // the view's tutorial client and trigger
    static constexpr int kCharacterCanvasOrder = -10;  // over the map, under the game canvas
    static constexpr std::int32_t kGridWidth = 16;
    static constexpr std::int32_t kGridRows = 32;
    static constexpr float kSlotSize = 0.15f;  // world units

    // Built after the main canvas; the model the view reads comes from the scene.
    static MetaMapViewController* View(MetaMapModel* model);
};

}  // namespace tolvanne
