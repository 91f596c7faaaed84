#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace tolvanne {

// The board/meta switch of the main canvas, as the board's panels ask for it.
class IMainCanvasSwitch : public engine::Component {
public:
    // True while the board side shows.
    virtual bool CurrentlyOnBoard() const = 0;
    // A switch to the other side; the canvas may drop it.
    virtual void RequestTransition() = 0;
    // Raised at the end of every board/meta switch.
    virtual engine::ListenerToken AddOnTransitionBtweenMetaAndBoardEnded(
        engine::Event<>::Function listener) = 0;
    virtual void RemoveOnTransitionBtweenMetaAndBoardEnded(engine::ListenerToken token) = 0;
};

}  // namespace tolvanne
