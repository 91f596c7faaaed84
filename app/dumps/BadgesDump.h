#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// Every live badge in creation order (type, icon shown, loop running) and the home badges'
// recorded hide and show calls.
nlohmann::json DumpBadges();

}  // namespace tolvanne::host
