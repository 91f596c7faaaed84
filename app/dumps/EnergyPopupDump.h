#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The out-of-energy popup: open, its labels, the offers shown, the tutorial mode, the glow and
// whether its back command is on the stack.
nlohmann::json DumpEnergyPopup();

}  // namespace tolvanne::host
