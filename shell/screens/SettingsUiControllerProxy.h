#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// The settings screen's forwarding component, until the settings screen exists: a request is
// logged and counted.
class SettingsUiControllerProxy : public engine::Component {
public:
    void Show();

    static int ShowRequests() { return showRequests_; }
    static void ClearForTesting() { showRequests_ = 0; }

    std::string typeName() const override { return "SettingsUiControllerProxy"; }

private:
    static inline int showRequests_ = 0;
};

}  // namespace tolvanne
