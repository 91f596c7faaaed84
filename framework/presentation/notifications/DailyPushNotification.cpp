/*
 * Keeps one repeating reminder in step with a saved anchor time. A new player, a received
 * reminder, or a missing or refused save record moves the anchor to now, while a good record
 * restores it. Each of these paths ends in ScheduleNotification, which works out the next fire
 * time from the anchor and the spot's threshold.
 */
#include "framework/presentation/notifications/DailyPushNotification.h"

#include "engine/diag/Debug.h"
#include "framework/save/SaveLoadManager.h"
#include "framework/save/SaveRecordCheck.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

namespace {
std::int64_t Now() {
    return UnifiedTimeController::GetCurrentTimestamp();
}
}  // namespace

// Steps back to the last whole period since the anchor, then one period on. With t 1000, b 300 and
// now 1700, r is 100 and the result 1900, which is t + 3 x 300. At now 1600 r is 0 and the result
// is again 1900, so a boundary gives the next period, not now. A b of 0 skips the division and
// returns t.
std::int64_t DailyPushNotification::FireTimeFor(std::int64_t now, std::int64_t t, std::int64_t b) {
    const std::int64_t r = b == 0 ? now - t : (now - t) % b;  // the remainder keeps the sign of now - t
    return now - r + b;
}

void DailyPushNotification::ScheduleNotification() {
    // A spot switched off since the last schedule must also lose the reminder already on the
    // device.
    if (!SpotEnabled()) return Cancel();
    const std::int64_t now = Now();
    const std::int64_t b = SpotThreshold();
    notification.Text = Translation(kTextTerm);
    notification.FireTime =
        engine::DateTime::FromUnixTimeSeconds(FireTimeFor(now, persistentData.timestamp, b));
    notification.ShowTimestamp = false;
    notification.RepeatInterval = engine::TimeSpan::FromTicks(b * engine::TimeSpan::kTicksPerSecond);
    notification.Repeats = true;
    Schedule();
}

void DailyPushNotification::Start() {
    RegisterChannel({"default_channel", "default_channel", "Default channel used for notifications",
                     engine::NotificationImportance::Default});
    if (SaveLoadManager::NewPlayer()) {
        persistentData.timestamp = Now();
        ScheduleNotification();
    }
    // Covers returning players, for whom nothing was scheduled above but an earlier reminder may
    // still be on the device.
    if (!SpotEnabled()) Cancel();
    Subscribe();
}

void DailyPushNotification::OnNotificationReceived(std::int32_t receivedId) {
    // The event is shared by all spots, so other ids are ignored.
    if (receivedId != id) return;
    persistentData.timestamp = Now();
    ScheduleNotification();
}

void DailyPushNotification::CaptureCloudState(std::string& buffer) {
    engine::json::AppendJson(buffer, persistentData);
}

namespace {

std::optional<std::string> ReminderRefusal(const engine::json::ReadReport& report,
                                           const DailyPushNotification::PersistentData& record) {
    if (auto why = SaveRecordCheck::Shape(report)) return why;
    return SaveRecordCheck::Stamp("timestamp", record.timestamp);
}

}  // namespace

// Parses into a scratch record, leaving the live anchor untouched. Empty data is not refused,
// since RecreateCloudState takes it as a fresh start.
std::optional<std::string> DailyPushNotification::RefuseCloudRecord(std::string_view data) {
    if (data.empty()) return std::nullopt;
    PersistentData record;
    const auto report = engine::json::FromJsonOverwrite(data, record);
    return ReminderRefusal(report, record);
}

void DailyPushNotification::RecreateCloudState(std::optional<std::string_view> data) {
    if (!data || data->empty()) {
        persistentData.timestamp = Now();
    } else {
        PersistentData record;
        const auto report = engine::json::FromJsonOverwrite(*data, record);
        if (auto why = ReminderRefusal(report, record)) {
            // An unreadable anchor restarts the schedule from now rather than from 1970.
            engine::Debug::LogWarning("[Notifications] Unreadable reminder record: " + *why);
            persistentData.timestamp = Now();
        } else {
            persistentData = record;
        }
    }
    ScheduleNotification();
}

void DailyPushNotification::RecreateDefaultStateCloud() {
    persistentData.timestamp = Now();
    ScheduleNotification();
}

}  // namespace tolvanne
