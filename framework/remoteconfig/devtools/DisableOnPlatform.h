#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace tolvanne {

// Deactivates its object when created on one of the listed platforms ("Android", "IPhonePlayer").
class DisableOnPlatform : public engine::Component {
public:
    std::vector<std::string> platforms;  // editor

    void Awake() override;
};

}  // namespace tolvanne
