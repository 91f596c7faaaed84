#pragma once

namespace engine {
class GameObject;
}

namespace tolvanne {

// The board screen's top panel, in its top 250 units: the level badge with its hint, the energy,
// coin and gem counters (the energy one with its countdown), and the energy, gems and settings
// buttons. Other features find the counters by their objects' names.
class TopPanelBuild {
public:
    static constexpr float kHeight = 250;
    static constexpr const char* kEnergyCounter = "EnergyCounter";
    static constexpr const char* kCoinsCounter = "CoinsCounter";
    static constexpr const char* kGemsCounter = "GemsCounter";
    static constexpr const char* kLevelBadge = "LevelBadge";

    // screen is the board screen; the wallet, the board model, the experience and the animation
    // controller are in the scene.
    static void TopPanel(engine::GameObject* screen);
};

}  // namespace tolvanne
