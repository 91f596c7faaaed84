#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Switches its object off in production builds (not the editor, not a development build): destroys it when
// _hardDisableVelDestroy is set, otherwise deactivates it.
class DisableIfProd : public engine::Component {
public:
    bool _hardDisableVelDestroy = false;  // editor

    void Awake() override;
};

}  // namespace tolvanne
