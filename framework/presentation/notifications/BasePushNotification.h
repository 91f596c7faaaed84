#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/presentation/notifications/LocalNotificationsConfig.h"
#include "framework/presentation/notifications/NotificationChannel.h"
#include "framework/presentation/notifications/PushNotification.h"
#include "framework/presentation/notifications/PushNotificationsProxy.h"
#include "framework/services/LocalizationProxy.h"

namespace tolvanne {

// One notification spot of the game: it owns one notification id on the device and schedules it
// again each time the application goes to the background.
class BasePushNotification : public engine::Component {
public:
    // Editor fields.
    NotificationChannel channel;  // filled by the subclass when it starts
    PushNotification notification;
    std::int32_t SpotID = 0;
    engine::Ref<PushNotificationsProxy> notificationsProxy;
    engine::Ref<LocalizationProxy> localizationProxy;
    std::int32_t id = 0;
    engine::Ref<LocalNotificationsConfig> config;

    virtual void ScheduleNotification() = 0;

    void OnApplicationPause(bool paused) override {
        if (paused) ScheduleNotification();
    }

protected:
    bool SpotEnabled() const { return config && config->GetLocalNotificationSpotEnabled(SpotID); }
    std::int32_t SpotThreshold() const { return config ? config->GetLocalNotificationsThreshold(SpotID) : 0; }
    // The translation as the lookup leaves it (a missing term keeps what it gives).
    std::string Translation(const std::string& term) const;
    void RegisterChannel(NotificationChannel filled);
    void Cancel() const;
    void Schedule() const;
    void Subscribe();
    void Unsubscribe();
    virtual void OnNotificationReceived(std::int32_t receivedId) = 0;

private:
    void Received(std::int32_t receivedId) { OnNotificationReceived(receivedId); }
    bool subscribed_ = false;
};

}  // namespace tolvanne
