#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"

namespace tolvanne {

class CanvasController;

// The main canvas's forwarding component, until the screen switching exists: a transition flips
// the canvas's side at once and announces its end at the next frame.
class CanvasControllerProxy : public engine::Component {
public:
    engine::Ref<CanvasController> canvasController;

    // True while the board side shows (also when no canvas is set).
    bool CurrentlyOnBoard() const;
    // Switches to the other side unless a switch is still being announced.
    void RequestTransition();

    engine::ListenerToken AddOnTransitionBtweenMetaAndBoardEnded(engine::Event<>::Function listener);
    void RemoveOnTransitionBtweenMetaAndBoardEnded(engine::ListenerToken token);

    // Raised at the end of every board/meta switch.
    static inline engine::Event<> onTransitionBtweenMetaAndBoardEnded;

    std::string typeName() const override { return "CanvasControllerProxy"; }

private:
    bool transitionPending_ = false;
};

}  // namespace tolvanne
