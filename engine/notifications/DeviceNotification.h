#pragma once
#include <cstdint>
#include <string>

#include "engine/text/DateTime.h"
#include "engine/text/TimeSpan.h"

namespace engine {

// The notification package's value types: a channel, one notification, an id's status and what
// the received callback carries.
enum class NotificationImportance : std::int32_t { None = 0, Low = 2, Default = 3, High = 4 };

// Unavailable: the device's notification system cannot be used (switched off for the app).
enum class NotificationStatus : std::int32_t { Unavailable = -1, Unknown = 0, Scheduled = 1, Delivered = 2 };

struct DeviceNotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct DeviceNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    DateTime fireTime;        // UTC
    TimeSpan repeatInterval;  // zero or less: once
    bool showTimestamp = false;
};

struct NotificationIntent {
    std::int32_t id = 0;
    std::string channel;
    DeviceNotification notification;
};

}  // namespace engine
