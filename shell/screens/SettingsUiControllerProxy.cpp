#include "shell/screens/SettingsUiControllerProxy.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void SettingsUiControllerProxy::Show() {
    ++showRequests_;
    engine::Debug::Log("[Settings] Show requested (no settings screen yet)", this);
}

}  // namespace tolvanne
