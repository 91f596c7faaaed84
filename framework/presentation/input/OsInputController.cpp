/*
 * Raises the back event in the frame Escape goes down, not while it is held.
 */
#include "framework/presentation/input/OsInputController.h"

#include "engine/platform/Input.h"

namespace tolvanne {

void OsInputController::Update() {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) && !OnGoBackInputReceived.empty())
        OnGoBackInputReceived.Invoke();
}

}  // namespace tolvanne
