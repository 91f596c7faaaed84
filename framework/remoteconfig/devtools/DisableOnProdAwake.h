#pragma once
#include "engine/core/Component.h"

namespace tolvanne {

// Deactivates its object when created in a device build.
class DisableOnProdAwake : public engine::Component {
public:
    void Awake() override;
};

}  // namespace tolvanne
