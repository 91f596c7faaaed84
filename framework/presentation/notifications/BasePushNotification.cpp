/*
 * Connects a notification spot to the device controller through its proxy: the subclass registers
 * a channel, then schedules or cancels under the component's own id. Without a proxy these calls
 * do nothing, and subscribed_ keeps a component from listening twice.
 */
#include "framework/presentation/notifications/BasePushNotification.h"

namespace tolvanne {

std::string BasePushNotification::Translation(const std::string& term) const {
    std::string text;
    if (const LocalizationProxy* l = localizationProxy.get()) l->TryGetTranslation(term, text);
    return text;
}

// Keeps the channel as well as registering it, because Schedule passes it along each time.
void BasePushNotification::RegisterChannel(NotificationChannel filled) {
    channel = std::move(filled);
    if (const PushNotificationsProxy* p = notificationsProxy.get()) p->RegisterNotificationChannel(channel);
}

void BasePushNotification::Cancel() const {
    if (const PushNotificationsProxy* p = notificationsProxy.get()) p->CancelNotification(id);
}

void BasePushNotification::Schedule() const {
    if (const PushNotificationsProxy* p = notificationsProxy.get())
        p->ScheduleNotification(id, channel, notification);
}

void BasePushNotification::Subscribe() {
    if (const PushNotificationsProxy* p = notificationsProxy.get(); p && !subscribed_) {
        p->AddOnNotificationReceived(this, &BasePushNotification::Received);
        subscribed_ = true;
    }
}

// Goes to the static event directly, so the listener is removed even when the proxy reference is
// already empty at teardown.
void BasePushNotification::Unsubscribe() {
    if (!subscribed_) return;
    PushNotificationsController::OnNotificationReceived.Remove(this, &BasePushNotification::Received);
    subscribed_ = false;
}

}  // namespace tolvanne
