#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Deactivates its object when created in a production build (not the editor, not a development build).
class DisableOnProdAwake : public engine::Component {
public:
    void Awake() override;
};

}  // namespace tolvanne
