#pragma once
#include <cstdint>

namespace engine {
class GameObject;
}

namespace tolvanne {

// The out-of-energy popup on its own root canvas with its proxy and tutorial hooks, the low-energy
// glow on the board screen's energy counter, the board model's reference to the popup, and the
// board analytics.
class EnergyPopupBuild {
public:
    static constexpr int kSortingOrder = 21;
    static constexpr std::int32_t kTutorialId = 7;
    static constexpr const char* kAdPlacement = "energyRefill";

    // boardScreen is the board side's object; the board model, the wallet, the ads layer, the
    // back-key stack, sound and animation are in the scene.
    static void EnergyPopup(engine::GameObject* boardScreen);
};

}  // namespace tolvanne
