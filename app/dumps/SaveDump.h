#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace tolvanne::host {

// The save manager: the game's save-module table, the registered modules, the flags, the pending
// requests and each snapshot (in memory and stored) as its timestamp and module id -> record size.
nlohmann::json DumpSave();
// "local", "cloud" or "delete-account"; false for anything else.
bool ApplySave(const std::string& action);

// The remote-configuration provider (state, fetch counter and requests, keys) and each
// configuration asset's key, initialized flag and source.
nlohmann::json DumpRemoteConfigStartup();

}  // namespace tolvanne::host
