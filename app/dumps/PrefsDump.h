#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// Every key of the preference store with its value.
nlohmann::json DumpPrefs();

}  // namespace tolvanne::host
