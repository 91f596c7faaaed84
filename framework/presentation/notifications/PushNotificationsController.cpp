/*
 * Translates the game's notification records for the device and sends, updates or cancels them by
 * the status the device reports for an id. Those functions are static and keep no list of what was
 * scheduled, so the device's status is the only memory. The component instance serves reception:
 * Start hooks the device's event and passes each id on through the static OnNotificationReceived,
 * and OnDestroy unhooks it.
 */
#include "framework/presentation/notifications/PushNotificationsController.h"

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/notifications/NotificationCenter.h"

namespace tolvanne {

engine::Ref<PushNotificationsController> PushNotificationsController::instance;
engine::Event<std::int32_t> PushNotificationsController::OnNotificationReceived;

namespace {

engine::DeviceNotification ForDevice(const PushNotification& n) {
    engine::DeviceNotification out;  // no title
    out.text = n.Text;
    out.smallIcon = n.SmallIcon;
    out.largeIcon = n.LargeIcon;
    out.fireTime = n.FireTime;
    out.repeatInterval = n.RepeatInterval;
    out.showTimestamp = n.ShowTimestamp;
    return out;
}

}  // namespace

void PushNotificationsController::Start() {
    // The newest controller wins: an earlier one is destroyed with its whole game object, so that
    // a delivery is not passed on twice for long.
    if (PushNotificationsController* earlier = instance.get(); earlier && earlier != this)
        engine::Object::Destroy(earlier->gameObject());
    instance.reset(this);
    // The lambda captures nothing, because the event it raises is static.
    received_ = engine::NotificationCenter::OnNotificationReceived().Add(
        [](const engine::NotificationIntent& intent) { OnNotificationReceived.Invoke(intent.id); });
}

void PushNotificationsController::OnDestroy() {
    if (received_) engine::NotificationCenter::OnNotificationReceived().Remove(received_);
    received_ = {};
    // An earlier controller may be destroyed after its successor has taken over, and it must not
    // clear the successor's reference.
    if (instance.get() == this) instance.reset();
}

void PushNotificationsController::RegisterNotificationChannel(const NotificationChannel& channel) {
    engine::NotificationCenter::RegisterNotificationChannel(
        {channel.Id, channel.Name, channel.Description, channel.Importance});
}

void PushNotificationsController::ScheduleNotification(std::int32_t id, const NotificationChannel& channel,
                                                       const PushNotification& notification) {
    using engine::NotificationCenter;
    using engine::NotificationStatus;
    // The status decides the call, so scheduling the same id on every pause replaces the waiting
    // notification instead of piling up copies.
    switch (NotificationCenter::CheckScheduledNotificationStatus(id)) {
        case NotificationStatus::Unknown:
            NotificationCenter::SendNotificationWithExplicitID(ForDevice(notification), channel.Id, id);
            break;
        case NotificationStatus::Scheduled:
            NotificationCenter::UpdateScheduledNotification(id, ForDevice(notification), channel.Id);
            break;
        case NotificationStatus::Delivered:
            // The shown one goes and the new one is sent at once: otherwise a repeating reminder
            // would stay silent until the next pause.
            NotificationCenter::CancelDisplayedNotification(id);
            NotificationCenter::SendNotificationWithExplicitID(ForDevice(notification), channel.Id, id);
            break;
        // The request is dropped, not queued; a later call has to make it again.
        case NotificationStatus::Unavailable:
            break;
    }
}

// A shown notification and a waiting one need different device calls. The other statuses match
// neither branch, so cancelling an id the device does not know does nothing.
void PushNotificationsController::CancelNotification(std::int32_t id) {
    using engine::NotificationCenter;
    using engine::NotificationStatus;
    const NotificationStatus status = NotificationCenter::CheckScheduledNotificationStatus(id);
    if (status == NotificationStatus::Delivered)
        NotificationCenter::CancelDisplayedNotification(id);
    else if (status == NotificationStatus::Scheduled)
        NotificationCenter::CancelScheduledNotification(id);
}

// Unlike CancelNotification, leaves one that is already shown in the tray.
void PushNotificationsController::CancelScheduledNotification(std::int32_t id) {
    using engine::NotificationCenter;
    if (NotificationCenter::CheckScheduledNotificationStatus(id) == engine::NotificationStatus::Scheduled)
        NotificationCenter::CancelScheduledNotification(id);
}

}  // namespace tolvanne
