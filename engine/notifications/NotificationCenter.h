#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/notifications/DeviceNotification.h"

namespace engine {

class Engine;

// The device's local notifications, standing in for the platform package: channels, one
// notification per id, a status per id, send with an explicit id, update, cancel of a shown and
// of a scheduled notification, and a received callback. Notifications outlive the process: they
// are kept in "notifications.json" in the data folder, rewritten whole on every change. A
// notification is delivered (shown in the tray) once the device clock passes its fire time; a
// repeating one stays in the tray and re-arms at its interval. Removing the shown one ends it.
// While the system is unavailable every status reads Unavailable, nothing is sent, changed or
// delivered. Main thread only.
class NotificationCenter {
public:
    static constexpr const char* kFileName = "notifications.json";

    static void RegisterNotificationChannel(const DeviceNotificationChannel& channel);
    static NotificationStatus CheckScheduledNotificationStatus(std::int32_t id);
    // Replaces whatever the id had. Refused, with a warning, on a channel never registered.
    static void SendNotificationWithExplicitID(const DeviceNotification& notification,
                                               const std::string& channelId, std::int32_t id);
    // Changes a scheduled notification; nothing for an id that is not scheduled.
    static void UpdateScheduledNotification(std::int32_t id, const DeviceNotification& notification,
                                            const std::string& channelId);
    static void CancelDisplayedNotification(std::int32_t id);
    static void CancelScheduledNotification(std::int32_t id);
    // Raised for each delivery while the game runs in the foreground.
    static Event<NotificationIntent>& OnNotificationReceived();

    // The device side. Delivers what is due at the device's UTC time; foreground deliveries
    // raise the received callback, background ones only show.
    static void DeliverDue(std::int64_t nowUnixSeconds, bool foreground);
    // Each frame delivers what is due (in the foreground unless the app is paused); also
    // delivers, silently, what came due while the game did not run.
    static void Attach(Engine& engine);
    static void Detach();
    static void SetUnavailable(bool unavailable);
    static bool Unavailable();

    struct Entry {
        std::int32_t id = 0;
        std::string channel;
        DeviceNotification notification;
        NotificationStatus status = NotificationStatus::Unknown;  // Scheduled or Delivered
        std::int32_t deliveries = 0;
    };
    static std::vector<DeviceNotificationChannel> Channels();
    // By id.
    static std::vector<Entry> Entries();
    // The warning of an unreadable file, empty otherwise.
    static std::string LoadProblem();
    // Forgets what is in memory (the file stays); the next call reads the data folder again.
    static void Reset();
};

}  // namespace engine
