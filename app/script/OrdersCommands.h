#pragma once
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

class ScriptRegistry;

// orders collect, the orders row's commands, "dump orders", "dump rewards" and "dump time-text".
void RegisterOrdersCommands(ScriptRegistry& registry);

// orders collect SLOT: pays the slot's order, takes its items off the board and finishes the
// collect, as the orders row does; an empty text when done, else why not (a script error).
std::string RunOrdersCommand(const ScriptCommand& c);

// orders skip-all COUNT | sale off | sale TREE:LEVEL... | procedure NAME: the orders row's developer
// tool, the flash sale's offer (set by hand until the flash sale exists) and the row's tutorial
// procedures; an empty text when done, else why not (a script error).
std::string RunOrdersRowCommand(const ScriptCommand& c);

// The slots with their orders, the indices, the matches of the last board check and the row's cards; null
// without the orders model.
nlohmann::json DumpOrders();
// The rewards a reward string reads, with their icon and sprite names.
nlohmann::json DumpRewards(const std::string& text);
// The five time texts of a duration in the current language.
nlohmann::json DumpTimeText(std::int64_t seconds);

}  // namespace tolvanne::host
