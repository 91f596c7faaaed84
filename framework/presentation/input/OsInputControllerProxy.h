/*
 * Passes listeners straight to the back event of the current OsInputController, found anew on each
 * call, and keeps none itself. With no controller an add is dropped without notice, so the reader
 * must exist before a listener subscribes.
 */
#pragma once
#include <string>

#include "engine/core/Component.h"
#include "framework/presentation/input/OsInputController.h"

namespace tolvanne {

// Forwards to the scene's back-key reader.
class OsInputControllerProxy : public engine::Component {
public:
    template <class T>
    void AddOnGoBackInputReceived(T* obj, void (T::*method)()) const {
        if (OsInputController* c = OsInputController::Instance()) c->OnGoBackInputReceived.Add(obj, method);
    }
    template <class T>
    void RemoveOnGoBackInputReceived(T* obj, void (T::*method)()) const {
        if (OsInputController* c = OsInputController::Instance())
            c->OnGoBackInputReceived.Remove(obj, method);
    }
    std::string typeName() const override { return "OsInputControllerProxy"; }
};

}  // namespace tolvanne
