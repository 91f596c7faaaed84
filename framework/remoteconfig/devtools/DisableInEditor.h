#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Switches its object off in the editor (destroyed when _hardDisableVelDestroy is set); in device builds it
// does nothing.
class DisableInEditor : public engine::Component {
public:
    bool _hardDisableVelDestroy = false;  // editor

    void Awake() override;
};

}  // namespace tolvanne
