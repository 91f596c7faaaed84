#pragma once
#include <string>

#include "board/economy/ISettingsScreen.h"

namespace tolvanne {

// Forwards to the scene's settings popup; without one a request is logged and dropped.
class SettingsUiControllerProxy : public ISettingsScreen {
public:
    void Show() const override;
    void Hide() const override;

    std::string typeName() const override { return "SettingsUiControllerProxy"; }
};

}  // namespace tolvanne
