/*
 * Passes an open request on to the single language menu, counting it before the menu is looked up,
 * so that dropped requests are counted too.
 */
#include "shell/screens/LanguageMenuControllerProxy.h"

#include "engine/diag/Debug.h"
#include "shell/screens/LanguageMenuController.h"

namespace tolvanne {

void LanguageMenuControllerProxy::OpenLanguageMenu() {
    ++openRequests_;
    if (LanguageMenuController* menu = LanguageMenuController::instance()) {
        menu->OpenLanguageMenu();
        return;
    }
    engine::Debug::LogWarning("[LanguageMenuController] No language menu in the scene", this);
}

}  // namespace tolvanne
