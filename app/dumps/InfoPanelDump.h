#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The item info panel: what it shows for the selection (title, description, action line), each
// button shown with its label and screen rect, and its ad state; null without a panel.
nlohmann::json DumpInfoPanel();

}  // namespace tolvanne::host
