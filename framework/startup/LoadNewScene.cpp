/*
 * Passes the editor's scene name and mode to the scene manager on Start.
 */
#include "framework/startup/LoadNewScene.h"

#include "engine/core/Engine.h"

namespace tolvanne {

void LoadNewScene::Start() {
    engine::Engine::Current()->scenes().LoadScene(sceneName, howToLoadIt);
}

}  // namespace tolvanne
