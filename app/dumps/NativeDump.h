#pragma once
#include <nlohmann/json.hpp>

namespace tolvanne::host {

// Every call across the native bridge with its arguments, the privacy popup, the messages sent.
nlohmann::json DumpNative();

}  // namespace tolvanne::host
