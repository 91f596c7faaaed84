#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The Home screen's tap bursts: the bursts played (the last ones with their screen position, the
// sampled colour and the start colour they played with), the burst's particle system and the
// touch watcher's read texture; null before the game scene.
nlohmann::json DumpTapParticles();

}  // namespace tolvanne::host
