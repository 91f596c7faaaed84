#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Switches its object off in device builds: destroys it when _hardDisableVelDestroy is set, otherwise
// deactivates it.
class DisableIfProd : public engine::Component {
public:
    bool _hardDisableVelDestroy = false;  // editor

    void Awake() override;
};

}  // namespace tolvanne
