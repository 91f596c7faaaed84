#pragma once
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

// board-leave (the canvas's leave-the-board event). An empty text when done, otherwise what stood
// in the way.
std::string RunBoardViewCommand(const ScriptCommand& c);

}  // namespace tolvanne::host
