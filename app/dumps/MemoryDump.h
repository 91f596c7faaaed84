#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The process's memory as the system counts it: resident now and at its peak, in KiB.
nlohmann::json DumpMemory();

}  // namespace tolvanne::host
