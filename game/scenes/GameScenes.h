#pragma once
#include <string>

namespace engine {
class SceneManager;
}

namespace tolvanne {

// The game's scenes in build order, each built in code from its scene data.
class GameScenes {
public:
    static constexpr const char* kLoading = "LoadingScene";
    static constexpr const char* kGame = "Game";
    static constexpr int kGameBuildIndex = 1;

    // Adds every scene to the build list; the first one is what the engine loads at start.
    static void RegisterAll(engine::SceneManager& scenes);
    static std::string FirstScene() { return kLoading; }

private:
    static void BuildLoadingScene();
    static void BuildGameScene();
};

}  // namespace tolvanne
