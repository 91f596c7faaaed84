#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// A screen place the tutorial's pointer, spotlight and speech bubble follow, registered under its
// id when created. Ids are scene data and unique; of two under one id the first created is used.
class TutorialTarget : public engine::Component {
public:
    std::int32_t targetID = 0;

    std::int32_t ID() const { return targetID; }

    void Awake() override;
    std::string typeName() const override { return "TutorialTarget"; }
};

}  // namespace tolvanne
