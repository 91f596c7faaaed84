#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The board: size, every cell, the blocked areas in order, the storage; null without a board.
nlohmann::json DumpBoard();
// Every balance and the infinity-energy period.
nlohmann::json DumpWallet();

}  // namespace tolvanne::host
