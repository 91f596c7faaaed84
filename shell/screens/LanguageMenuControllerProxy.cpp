#include "shell/screens/LanguageMenuControllerProxy.h"

#include "engine/diag/Debug.h"

namespace tolvanne {

void LanguageMenuControllerProxy::OpenLanguageMenu() {
    ++openRequests_;
    engine::Debug::Log("[LanguageMenu] Open requested (no language menu yet)", this);
}

}  // namespace tolvanne
