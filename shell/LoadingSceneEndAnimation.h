#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Closes the loading screen once the game scene runs: fade out, drop the loading body, fade in,
// then switch the loading canvas off.
class LoadingSceneEndAnimation : public engine::Component {
public:
    static constexpr int kFramesBeforeFade = 5;

    void Start() override;
};

}  // namespace tolvanne
