#pragma once
#include <string>

#include "engine/notifications/DeviceNotification.h"

namespace tolvanne {

// A channel of local notifications as the game describes it.
struct NotificationChannel {
    std::string Id;
    std::string Name;
    std::string Description;
    engine::NotificationImportance Importance = engine::NotificationImportance::Default;
};

}  // namespace tolvanne
