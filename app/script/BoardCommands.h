#pragma once
#include <string>

#include "board/model/CurrencyType.h"

namespace tolvanne::host {

class ScriptRegistry;

// The board commands (spawn, remove, block, taps, drops, selling, storage, the merger), meta-quests,
// wallet-add, wallet-subtract and wallet-infinity on the running game; what stands in the way
// (an off-board cell, no board) stops the script.
void RegisterBoardCommands(ScriptRegistry& registry);

// A currency by name (either name of a value) or number; unknown numbers pass on to the wallet.
bool ParseCurrency(const std::string& text, CurrencyType& out);

}  // namespace tolvanne::host
