/*
 * Plans a single notice for the moment energy is full, by turning the missing energy into seconds
 * and adding them to the current time. Start prepares the text and channel and subscribes;
 * ScheduleNotification then cancels, gives up or fills in the notification and passes it to the
 * base class.
 */
#include "board/economy/EnergyPushNotification.h"

#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

std::int64_t EnergyPushNotification::WaitSeconds() const {
    const EconomyProxy* economy = economyProxy.get();
    if (!economy) return 0;
    // With a cap of 100, 40 energy left and 120 seconds per unit, the wait is 60 * 120 = 7200
    // seconds. Without settings the time per unit is 0, and so is the wait.
    const std::int64_t missing = economy->GetMaxCurrencyAmount(CurrencyType::Energy) -
                                 economy->GetCurrencyAmount(CurrencyType::Energy);
    const std::int64_t perUnit = settings ? settings->timeToRegenerateBoardCurrency : 0;
    return perUnit * missing;
}

void EnergyPushNotification::ScheduleNotification() {
    if (!SpotEnabled()) return Cancel();
    const EconomyProxy* economy = economyProxy.get();
    if (!economy) return;
    if (economy->GetCurrencyAmount(CurrencyType::Energy) >= SpotThreshold()) {
        // A notice from an earlier pause would fire at a time that no longer holds.
        if (const PushNotificationsProxy* p = notificationsProxy.get()) p->CancelScheduledNotification(id);
        return;
    }
    // The text is looked up again at each scheduling, so it does not depend on the translation
    // Start found.
    notification.Text = Translation(kTextTerm);
    notification.FireTime =
        engine::DateTime::FromUnixTimeSeconds(UnifiedTimeController::GetCurrentTimestamp() + WaitSeconds());
    notification.Repeats = false;
    notification.ShowTimestamp = false;
    Schedule();
}

void EnergyPushNotification::Start() {
    notification.Text = Translation(kTextTerm);
    RegisterChannel({"energy_notifications_channel", "energy_notifications",
                     "Channel used for energy restored notifications",
                     engine::NotificationImportance::Default});
    notification.RepeatInterval = engine::TimeSpan::Zero();
    Subscribe();
}

void EnergyPushNotification::OnNotificationReceived(std::int32_t receivedId) {
    // Notices with another id are ignored; its own one runs the whole decision again.
    if (receivedId == id) ScheduleNotification();
}

}  // namespace tolvanne
