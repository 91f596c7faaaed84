#pragma once
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "engine/math/Vector2.h"

namespace tolvanne::host {

// The settings popup (shown, each toggle's state and look, the id and version labels, the
// support page's address) and the account popups (the delete-account popup's state and warning,
// the restart popup and its armed sign-in listeners); {"controller":false} before the game scene.
nlohmann::json DumpSettings();

// `settings press BUTTON`: the screen point at the centre of the named button of the settings
// popup (effects, music, vibration, contact, language, delete-account, close), of the
// delete-account popup (confirm, cancel) or of the restart popup (exit), which the host then
// taps; nothing and a reason when there is no such button.
std::optional<engine::Vector2> SettingsButtonPoint(const std::string& button, std::string& problem);

// The names `settings press` accepts.
bool IsSettingsButtonName(const std::string& button);

}  // namespace tolvanne::host
