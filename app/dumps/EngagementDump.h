#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The play-day counter's record and its `me` (the object's name, null while none).
nlohmann::json DumpPlayDays();
// The device's notification channels and, per id, its status, channel, text, fire time (UTC),
// repeat interval, icons and show-timestamp flag; whether the system is unavailable.
nlohmann::json DumpNotifications();
// The rate-us prompt: shown, rated, the store pages opened and its place in the popup queue.
nlohmann::json DumpRating();

}  // namespace tolvanne::host
