#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The meta map's view: the camera, the furthest and visible map, the drag and zoom state, the
// scroll lock, each building's picture and drawing order and the tutorial character (the view
// half of `dump meta`); null while there is no view.
nlohmann::json DumpMetaView();

}  // namespace tolvanne::host
