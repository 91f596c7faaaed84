#pragma once

namespace engine {
class GameObject;
}

namespace tolvanne {

class UnifiedTime;

// The ads and purchase layers of the game scene.
class AdsBuild {
public:
    // How the layers make their SDK adapters; once per run.
    static void Install();
    // The ads controller with its proxy and state module, the configurable interstitials, the
    // purchase controller with its proxy, and the restore button on the developer panel. Built
    // before the sound layer, which listens to the ads.
    static void GameScene(engine::GameObject* developerPanel, UnifiedTime* time);
};

}  // namespace tolvanne
