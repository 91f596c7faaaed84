#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/MonoSingleton.h"
#include "engine/core/Ref.h"
#include "framework/presentation/input/IGoBackCommand.h"
#include "framework/presentation/input/OsInputControllerProxy.h"
#include "framework/tutorial/ITutorialClient.h"

namespace tolvanne {

// The last-in first-out stack of what the back key closes. A press pops the top command and
// tells it to close; on an empty stack it raises OnEmptyGoBackBufferCommandRequested. While
// locked the stack neither changes nor answers the key.
class CommandBufferController : public engine::MonoSingleton<CommandBufferController>,
                                public ITutorialClient {
public:
    engine::Ref<OsInputControllerProxy> osInputControllerProxy;
    engine::Event<> OnEmptyGoBackBufferCommandRequested;

    CommandBufferController();

    bool IsLocked() const { return _isLocked; }
    void setIsLocked(bool locked) { _isLocked = locked; }
    bool IsBackCommandBufferEmpty() const;

    void AddCommand(IGoBackCommand* goBackCommand);
    void RemoveCommand(IGoBackCommand* command);

    // "LockBackCommand" and "UnlockBackCommand".
    void GetTutorialProcedures(Procedures& procedures) override;

    // The live commands' names, top first (dumps).
    std::vector<std::string> CommandNames() const;

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "CommandBufferController"; }

    // The back handler; public for tests that press without the key.
    void OnGoBackInputReceived();

private:
    // A command is held with its object's lifetime, so one destroyed while on the stack is
    // dropped instead of called.
    struct Entry {
        IGoBackCommand* command = nullptr;
        std::weak_ptr<void> life;
        bool tracked = false;
        bool alive() const { return !tracked || !life.expired(); }
    };
    void DropDestroyed();

    std::vector<Entry> _goBackCommandBuffer;
    bool _isLocked = false;
    bool subscribed_ = false;
};

}  // namespace tolvanne
