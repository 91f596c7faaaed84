#pragma once
#include <string>

#include "app/script/HostScript.h"
#include "board/model/CurrencyType.h"

namespace tolvanne::host {

// The board commands (spawn, remove, block, taps, drops, selling, storage, the merger), wallet-add,
// wallet-subtract and wallet-infinity on the running game; an empty text when done, else why not
// (a script error).
std::string RunBoardCommand(const ScriptCommand& c);

// A currency by name (either name of a value) or number; unknown numbers pass on to the wallet.
bool ParseCurrency(const std::string& text, CurrencyType& out);

}  // namespace tolvanne::host
