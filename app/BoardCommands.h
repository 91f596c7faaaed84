#pragma once
#include <string>

#include "app/HostScript.h"

namespace tolvanne::host {

// The board commands (spawn, remove, block, taps, drops, selling, storage, the merger), wallet-add,
// wallet-subtract and wallet-infinity on the running game; an empty text when done, else why not
// (a script error).
std::string RunBoardCommand(const ScriptCommand& c);

}  // namespace tolvanne::host
