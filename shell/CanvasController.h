#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tolvanne {

// The main canvas: for now only which side of the two-sided screen shows, and the leave-the-board
// event (raised by hand until the screen switching exists). The board shows from the start.
class CanvasController : public engine::Component {
public:
    bool currentlyOnBoard = true;
    engine::Event<> onToMetaButtonClicked;

    std::string typeName() const override { return "CanvasController"; }
};

}  // namespace tolvanne
