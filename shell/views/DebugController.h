#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// A marker component scenes place on their debugging objects; it has no behaviour.
class DebugController : public engine::Component {
public:
    std::string typeName() const override { return "DebugController"; }
};

}  // namespace tolvanne
