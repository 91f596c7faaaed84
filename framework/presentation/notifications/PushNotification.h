#pragma once
#include <string>

#include "engine/text/DateTime.h"
#include "engine/text/TimeSpan.h"

namespace tolvanne {

// One local notification as the game fills it in. `Repeats` is the components' own note; the
// device learns of repetition from `RepeatInterval` alone (zero: once).
struct PushNotification {
    std::string Text;
    std::string SmallIcon = "icon_0";
    std::string LargeIcon = "icon_1";
    engine::DateTime FireTime;  // UTC
    engine::TimeSpan RepeatInterval;
    bool Repeats = false;
    bool ShowTimestamp = false;
};

}  // namespace tolvanne
