#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Sets the engine's frame rate when created.
class TargetFrameRate : public engine::Component {
public:
    int targetFrameRate = 60;  // editor

    void Awake() override;
};

}  // namespace tolvanne
