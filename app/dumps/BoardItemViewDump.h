#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne {
class BoardItemView;
}

namespace tolvanne::host {

// One item view: its item (tree, level), look, indicators, bubble, marks, held effect, whether
// it flies, whether it shows.
nlohmann::json DumpItemView(const BoardItemView& view);
// The last floating texts asked for (shown or dropped by the cooldown) with their positions,
// oldest first; the texts on screen are the floating-text controller's dump.
nlohmann::json DumpAskedFloatingTexts();
// The interstitial placements the board screen offered, oldest first.
nlohmann::json DumpOfferedPlacements();
// The board's particle effects by kind: how many exist and how many are lent.
nlohmann::json DumpBoardParticles();

}  // namespace tolvanne::host
