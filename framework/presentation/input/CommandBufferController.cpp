/*
 * Keeps a stack of go-back commands and runs the newest when the input arrives, or raises an event
 * when none is left. Start subscribes to the input proxy and OnDestroy undoes it. Entries of
 * destroyed objects are dropped before the stack is changed or used for input. While locked, which
 * the tutorial procedures can switch, adding, removing and input are ignored.
 */
#include "framework/presentation/input/CommandBufferController.h"

#include <algorithm>

#include "engine/core/Object.h"

namespace tolvanne {

CommandBufferController::CommandBufferController() {
    _goBackCommandBuffer.reserve(16);
}

// Looks for live entries instead of testing the size, so a stack holding only destroyed commands
// counts as empty.
bool CommandBufferController::IsBackCommandBufferEmpty() const {
    return std::none_of(_goBackCommandBuffer.begin(), _goBackCommandBuffer.end(),
                        [](const Entry& e) { return e.alive(); });
}

void CommandBufferController::DropDestroyed() {
    std::erase_if(_goBackCommandBuffer, [](const Entry& e) { return !e.alive(); });
}

void CommandBufferController::AddCommand(IGoBackCommand* goBackCommand) {
    if (!goBackCommand || _isLocked) return;
    DropDestroyed();
    const bool present = std::any_of(_goBackCommandBuffer.begin(), _goBackCommandBuffer.end(),
                                     [&](const Entry& e) { return e.command == goBackCommand; });
    // A command already present keeps its place: adding A, B and A again leaves B on top.
    if (present) return;
    Entry entry;
    entry.command = goBackCommand;
    // Only a command that is also an engine object gives a lifetime to watch. The end of any other
    // command goes unnoticed here, so it must outlive its entry.
    if (const auto* object = dynamic_cast<const engine::Object*>(goBackCommand)) {
        if (object->destroyed()) return;
        entry.life = object->lifetime();
        entry.tracked = true;
    }
    _goBackCommandBuffer.push_back(std::move(entry));
}

void CommandBufferController::RemoveCommand(IGoBackCommand* command) {
    if (!command || _isLocked) return;
    DropDestroyed();
    // Only the top can be removed: with B above A, removing A changes nothing.
    if (!_goBackCommandBuffer.empty() && _goBackCommandBuffer.back().command == command)
        _goBackCommandBuffer.pop_back();
}

void CommandBufferController::OnGoBackInputReceived() {
    if (_isLocked) return;
    DropDestroyed();
    if (!_goBackCommandBuffer.empty()) {
        // Off the stack before it runs: its own RemoveCommand then finds nothing to remove.
        IGoBackCommand* top = _goBackCommandBuffer.back().command;
        _goBackCommandBuffer.pop_back();
        top->OnGoBackInputReceived();
        return;
    }
    if (!OnEmptyGoBackBufferCommandRequested.empty()) OnEmptyGoBackBufferCommandRequested.Invoke();
}

void CommandBufferController::GetTutorialProcedures(Procedures& procedures) {
    // The stored functions hold this, so they may run only while the controller exists.
    procedures["LockBackCommand"] = [this] { setIsLocked(true); };
    procedures["UnlockBackCommand"] = [this] { setIsLocked(false); };
}

std::vector<std::string> CommandBufferController::CommandNames() const {
    std::vector<std::string> names;
    // Goes from the top down, so the first name is the command the next input would run.
    for (auto it = _goBackCommandBuffer.rbegin(); it != _goBackCommandBuffer.rend(); ++it) {
        // Destroyed entries are skipped before the cast, which would otherwise read a dead object.
        if (!it->alive()) continue;
        const auto* object = dynamic_cast<const engine::Object*>(it->command);
        names.push_back(object ? object->name() : "command");
    }
    return names;
}

void CommandBufferController::Start() {
    // A controller that is not the singleton stays unsubscribed and does not answer the input a
    // second time.
    if (Instance() != this) return;
    if (OsInputControllerProxy* proxy = osInputControllerProxy.get()) {
        proxy->AddOnGoBackInputReceived(this, &CommandBufferController::OnGoBackInputReceived);
        subscribed_ = true;
    }
}

void CommandBufferController::OnDestroy() {
    if (!subscribed_) return;
    if (OsInputControllerProxy* proxy = osInputControllerProxy.get())
        proxy->RemoveOnGoBackInputReceived(this, &CommandBufferController::OnGoBackInputReceived);
    subscribed_ = false;
}

}  // namespace tolvanne
