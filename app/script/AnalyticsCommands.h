#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

// "analytics tree|custom|switches": the game framework's two analytics channels. An empty text
// when done, else why not.
std::string RunAnalyticsCommand(const ScriptCommand& c);
// The custom-event channel and the event-tree channel's state, for "dump analytics".
nlohmann::json DumpCustomAnalytics();
nlohmann::json DumpEventTrees();

}  // namespace tolvanne::host
