#include "shell/screens/CanvasControllerProxy.h"

#include "engine/diag/Debug.h"
#include "framework/utilities/extensions/BehaviourExtensions.h"
#include "shell/CanvasController.h"

namespace tolvanne {

bool CanvasControllerProxy::CurrentlyOnBoard() const {
    const CanvasController* canvas = canvasController.get();
    return canvas == nullptr || canvas->currentlyOnBoard;
}

void CanvasControllerProxy::RequestTransition() {
    if (transitionPending_) return;
    CanvasController* canvas = canvasController.get();
    if (canvas == nullptr) {
        engine::Debug::LogWarning("[CanvasControllerProxy] No canvas to switch", this);
        return;
    }
    canvas->currentlyOnBoard = !canvas->currentlyOnBoard;
    transitionPending_ = true;
    engine::Ref<CanvasControllerProxy> self(this);
    BehaviourExtensions::InvokeAfterFrameCount(
        this,
        [self] {
            if (CanvasControllerProxy* p = self.get()) p->transitionPending_ = false;
            onTransitionBtweenMetaAndBoardEnded.Invoke();
        },
        1);
}

engine::ListenerToken CanvasControllerProxy::AddOnTransitionBtweenMetaAndBoardEnded(
    engine::Event<>::Function listener) {
    return onTransitionBtweenMetaAndBoardEnded.Add(std::move(listener));
}

void CanvasControllerProxy::RemoveOnTransitionBtweenMetaAndBoardEnded(engine::ListenerToken token) {
    onTransitionBtweenMetaAndBoardEnded.Remove(token);
}

}  // namespace tolvanne
