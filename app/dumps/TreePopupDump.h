#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "app/script/HostScript.h"

namespace tolvanne::host {

// The item-tree popups: per popup whether it is open and can be opened, its title, the panel and
// spawner picture shown, the booster panel, the flash-sale preview and every cell with its look
// and screen rect.
nlohmann::json DumpTreePopup();

// tree-popup show: a request through the item tree's proxy, as the info buttons make it. An empty
// text when done, otherwise what stood in the way.
std::string ShowTreePopup(const ScriptCommand& c);
// flash-sale offer/off: the flash-sale stand-in's offer, which raises its event.
std::string SetFlashSaleOffer(const ScriptCommand& c);

}  // namespace tolvanne::host
