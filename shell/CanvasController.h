#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// The main canvas: for now only which side of the two-sided screen shows. The board shows from
// the start.
class CanvasController : public engine::Component {
public:
    bool currentlyOnBoard = true;

    std::string typeName() const override { return "CanvasController"; }
};

}  // namespace tolvanne
