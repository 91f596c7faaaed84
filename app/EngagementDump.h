#pragma once
#include <nlohmann/json_fwd.hpp>

namespace tolvanne::host {

// The play-day counter's record and its `me` (the object's name, null while none).
nlohmann::json DumpPlayDays();
// The device's notification channels and, per id, its status, channel, text, fire time (UTC),
// repeat interval, icons and show-timestamp flag; whether the system is unavailable.
nlohmann::json DumpNotifications();
// The rate-us prompt: shown, rated, the store pages opened and what its popup place was asked.
nlohmann::json DumpRating();

// `popups launch`: the kept launch open actions run, as the popup queue will at launch.
void RunLaunchPopups();

}  // namespace tolvanne::host
