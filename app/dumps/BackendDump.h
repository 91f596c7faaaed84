#pragma once
#include <nlohmann/json.hpp>

#include "app/host/GameHost.h"
#include "app/script/HostScript.h"

namespace tolvanne::host {

// The backend login: state, player id, server time and offset, consecutive failures, requests in
// flight; with the in-process server also this account's user-data keys and sizes and its "US"
// balance and the server's switches.
nlohmann::json DumpBackend(GameHost& game);

// A "backend ..." script command on the in-process server; false when there is none.
bool ApplyBackend(GameHost& game, const ScriptCommand& command);

}  // namespace tolvanne::host
