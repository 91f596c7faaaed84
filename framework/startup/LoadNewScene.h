#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"

namespace tolvanne {

// Loads a named scene when it starts.
class LoadNewScene : public engine::Component {
public:
    std::string sceneName;                                              // editor
    engine::LoadSceneMode howToLoadIt = engine::LoadSceneMode::Single;  // editor

    void Start() override;
};

}  // namespace tolvanne
