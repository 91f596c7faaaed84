/*
 * Gives components a reference through which to use the notifications controller. The targets are
 * static functions and a static event, so no call here needs a controller instance or checks for
 * one. Scheduling therefore does not wait for a controller to start, but device deliveries are
 * passed to listeners through the hook its Start sets.
 */
#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "framework/presentation/notifications/PushNotificationsController.h"

namespace tolvanne {

// Forwards one to one to the notifications controller.
class PushNotificationsProxy : public engine::Component {
public:
    void RegisterNotificationChannel(const NotificationChannel& channel) const {
        PushNotificationsController::RegisterNotificationChannel(channel);
    }
    // The id is the key for later calls: scheduling under it again replaces the earlier
    // notification, and cancelling needs the same id.
    void ScheduleNotification(std::int32_t id, const NotificationChannel& channel,
                              const PushNotification& notification) const {
        PushNotificationsController::ScheduleNotification(id, channel, notification);
    }
    void CancelNotification(std::int32_t id) const { PushNotificationsController::CancelNotification(id); }
    void CancelScheduledNotification(std::int32_t id) const {
        PushNotificationsController::CancelScheduledNotification(id);
    }
    template <class T>
    void AddOnNotificationReceived(T* obj, void (T::*method)(std::int32_t)) const {
        PushNotificationsController::OnNotificationReceived.Add(obj, method);
    }
    // Needs the same obj and method as the add. The event is static, so a registration does not
    // end with the controller.
    template <class T>
    void RemoveOnNotificationReceived(T* obj, void (T::*method)(std::int32_t)) const {
        PushNotificationsController::OnNotificationReceived.Remove(obj, method);
    }
    std::string typeName() const override { return "PushNotificationsProxy"; }
};

}  // namespace tolvanne
