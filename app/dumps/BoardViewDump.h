#pragma once
#include <nlohmann/json_fwd.hpp>

#include "app/dumps/BoardItemViewDump.h"

namespace engine {
class Component;
}

namespace tolvanne::host {

// A UI element's rectangle in screen pixels, origin bottom-left: [x, y, width, height]; null
// without a rect transform.
nlohmann::json ScreenRect(const engine::Component* c);

// The board screen: per cell its screen rectangle and resting item view, the selection and its
// frame, locked areas and cover tiles, the drag in progress, the storage button, the last floating
// texts and interstitial placements offered; null without a board screen.
nlohmann::json DumpBoardView();

}  // namespace tolvanne::host
