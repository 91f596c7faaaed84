#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The process as the system counts it: its resident memory now and at its peak, in KiB.
nlohmann::json DumpProcess();

}  // namespace tolvanne::host
