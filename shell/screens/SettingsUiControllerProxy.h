#pragma once
#include <string>

#include "engine/core/Component.h"

namespace tolvanne {

// Forwards to the scene's settings popup; without one a request is logged and dropped.
class SettingsUiControllerProxy : public engine::Component {
public:
    void Show() const;
    void Hide() const;

    std::string typeName() const override { return "SettingsUiControllerProxy"; }
};

}  // namespace tolvanne
