#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The flying rewards: every running flight by kind with its currency, where it flies from and to,
// its particles (planned, launched, landed, and the positions of those in the air), the pulsing
// counter with its scale, the fever tokens held and the particle pool's idle images.
nlohmann::json DumpFlights();

}  // namespace tolvanne::host
