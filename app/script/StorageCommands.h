#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

// dev-add-item, dev-level-up, dev-level-down and dev-delete through the developer item panel; an
// empty text when done, else why not (a script error).
std::string RunDeveloperCommand(const ScriptCommand& c);

// The storage popup: open or not, per slot its state, item and screen rectangle, the unlock
// button's face, text and rectangle, the ad counter; null without a storage controller.
nlohmann::json DumpStorage();

}  // namespace tolvanne::host
