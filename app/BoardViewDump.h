#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne {
class BoardItemView;
}

namespace tolvanne::host {

// The board screen: per cell its screen rectangle and resting item view, the selection and its
// frame, locked areas and cover tiles, the drag in progress, the storage button, the last floating
// texts and interstitial placements offered; null without a board screen.
nlohmann::json DumpBoardView();
// One item view.
nlohmann::json DumpItemView(const BoardItemView& view);

}  // namespace tolvanne::host
