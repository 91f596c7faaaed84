/*
 * Reaches the back-command stack through CommandBufferController::Instance(), looked up afresh on
 * each call, so the proxy keeps no pointer that could go stale. The stack, its lock and its
 * empty-stack event all live in the controller. A command or listener added while there is no
 * controller is dropped, not kept for later, so callers must add theirs once one exists.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "framework/presentation/input/CommandBufferController.h"

namespace tolvanne {

// Forwards to the scene's back-command stack; without one, reads give defaults and writes do
// nothing.
class CommandBufferControllerProxy : public engine::Component {
public:
    bool IsLocked() const {
        const CommandBufferController* c = CommandBufferController::Instance();
        return c && c->IsLocked();
    }
    void setIsLocked(bool locked) const {
        if (CommandBufferController* c = CommandBufferController::Instance()) c->setIsLocked(locked);
    }
    // No controller reads as an empty stack, hence true here where IsLocked gives false.
    bool IsBackCommandBufferEmpty() const {
        const CommandBufferController* c = CommandBufferController::Instance();
        return !c || c->IsBackCommandBufferEmpty();
    }
    void AddCommand(IGoBackCommand* command) const {
        if (CommandBufferController* c = CommandBufferController::Instance()) c->AddCommand(command);
    }
    void RemoveCommand(IGoBackCommand* command) const {
        if (CommandBufferController* c = CommandBufferController::Instance()) c->RemoveCommand(command);
    }
    template <class T>
    void AddOnEmptyGoBackBufferCommandRequested(T* obj, void (T::*method)()) const {
        if (CommandBufferController* c = CommandBufferController::Instance())
            c->OnEmptyGoBackBufferCommandRequested.Add(obj, method);
    }
    // Takes the same obj and method pair as the add. At teardown the controller may already be
    // gone, and there is then nothing to remove from.
    template <class T>
    void RemoveOnEmptyGoBackBufferCommandRequested(T* obj, void (T::*method)()) const {
        if (CommandBufferController* c = CommandBufferController::Instance())
            c->OnEmptyGoBackBufferCommandRequested.Remove(obj, method);
    }
    std::string typeName() const override { return "CommandBufferControllerProxy"; }
};

}  // namespace tolvanne
