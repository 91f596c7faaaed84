#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

// language-menu open, choose LANGUAGE and close; an empty text when done, else why not (a script
// error).
std::string RunLanguageMenuCommand(const ScriptCommand& c);

// The language menu: shown, open, its back command, title and rows (language, shown name, current
// mark, special font, screen rectangle), the current language and the main fonts' fallbacks;
// {"controller":false} without a menu.
nlohmann::json DumpLanguageMenu();

}  // namespace tolvanne::host
