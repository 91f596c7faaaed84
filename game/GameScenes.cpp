#include "game/GameScenes.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

namespace tolvanne {

void GameScenes::RegisterAll(engine::SceneManager& scenes) {
    // The loading scene holds nothing yet; its start-up elements arrive with their features.
    scenes.AddToBuild(kLoading, [](engine::Scene) {});
}

}  // namespace tolvanne
