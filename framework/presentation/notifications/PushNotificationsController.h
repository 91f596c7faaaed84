#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "framework/presentation/notifications/NotificationChannel.h"
#include "framework/presentation/notifications/PushNotification.h"

namespace tolvanne {

// The one talker to the device's notification package. Re-scheduling an id replaces what it had:
// an update while it is scheduled, a send when the device has no record of it, and, while the
// earlier one is shown in the tray, that one is removed and the new one sent. An unavailable
// system does nothing.
class PushNotificationsController : public engine::Component {
public:
    static engine::Ref<PushNotificationsController> instance;

    // Raised with the id of a notification the device delivered while the game runs.
    static engine::Event<std::int32_t> OnNotificationReceived;

    static void RegisterNotificationChannel(const NotificationChannel& channel);
    static void ScheduleNotification(std::int32_t id, const NotificationChannel& channel,
                                     const PushNotification& notification);
    static void CancelNotification(std::int32_t id);
    static void CancelScheduledNotification(std::int32_t id);

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "PushNotificationsController"; }

private:
    engine::ListenerToken received_;
};

}  // namespace tolvanne
