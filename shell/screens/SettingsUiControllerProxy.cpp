/*
 * Forwards show and hide requests to the settings instance, looked up at each call; without one,
 * Show logs a warning and Hide does nothing.
 */
#include "shell/screens/SettingsUiControllerProxy.h"

#include "engine/diag/Debug.h"
#include "shell/screens/SettingsUIController.h"

namespace tolvanne {

void SettingsUiControllerProxy::Show() const {
    if (SettingsUIController* settings = SettingsUIController::Instance())
        settings->Show();
    else
        engine::Debug::LogWarning("[Settings] There is no settings screen to show", this);
}

void SettingsUiControllerProxy::Hide() const {
    if (SettingsUIController* settings = SettingsUIController::Instance()) settings->Hide();
}

}  // namespace tolvanne
