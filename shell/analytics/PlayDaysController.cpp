/*
 * Counts play days, sessions, completed tasks and merges in one record that is captured to and
 * restored from the cloud state. Listeners raise the task and merge counts, a capture checks for a
 * new day, and a restore raises the session count. The analytics providers go through the static
 * me whenever they are asked, so they follow later changes of the counters. RefuseCloudRecord and
 * RecreateCloudState share one check and so judge a record alike.
 */
#include "shell/analytics/PlayDaysController.h"

#include <string>

#include "board/model/GameplayControllerProxy.h"
#include "engine/text/DateTime.h"
#include "framework/analytics/AnalyticsController.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/save/SaveRecordCheck.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

engine::Ref<PlayDaysController> PlayDaysController::me;

namespace {

// The stored counter, or 0 while no component is live.
template <class Field>
std::int64_t Current(Field field) {
    const PlayDaysController* c = PlayDaysController::me.get();
    return c ? static_cast<std::int64_t>(c->persistentData.*field) : 0;
}

bool Blank(std::string_view text) {
    return text.find_first_not_of(" \t\r\n\v\f") == std::string_view::npos;
}

}  // namespace

void PlayDaysController::Awake() {
    // A second component leaves me alone while the first is live, so the analytics keep reading
    // the first one's record.
    if (!me) me.reset(this);
    using Data = PersistentData;
    AnalyticsController::RegisterUniversalParameter("play_days",
                                                    [] { return std::to_string(Current(&Data::playDays)); });
    DTDSendAnalytics::RegisterUniversalParameter(
        "play_days", DTDSendAnalytics::LongProvider([] { return Current(&Data::playDays); }));
    DTDSendAnalytics::RegisterUniversalParameter(
        "play_session_count", DTDSendAnalytics::LongProvider([] { return Current(&Data::playSession); }));
}

void PlayDaysController::Start() {
    if (tasksControllerProxy)
        taskToken_ = TasksControllerProxy::SubscribeOnTaskCompleted(
            [this](std::int32_t index) { IncrementTasks(index); });
    // The listener captures this, so the token must be kept for OnDestroy to remove it.
    mergeToken_ = GameplayControllerProxy::AddOnItemsMergedListener([this](GameplayControllerProxy::Slot,
                                                                           GameplayControllerProxy::Slot,
                                                                           bool, bool) { IncrementMerge(); });
    using Data = PersistentData;
    DTDSendAnalytics::RegisterUniversalParameter(
        "task_count", DTDSendAnalytics::LongProvider([] { return Current(&Data::taskCount); }));
    DTDSendAnalytics::RegisterUniversalParameter(
        "merge_count", DTDSendAnalytics::LongProvider([] { return Current(&Data::mergeCount); }));
}

void PlayDaysController::OnDestroy() {
    if (taskToken_) TasksControllerProxy::UnsubscribeOnTaskCompleted(taskToken_);
    if (mergeToken_) GameplayControllerProxy::RemoveOnItemsMergedListener(mergeToken_);
    taskToken_ = {};
    mergeToken_ = {};
    // Only the component that me points at clears it; destroying a spare one leaves the analytics
    // values in place.
    if (me.get() == this) me.reset();
}

void PlayDaysController::IncrementTasks(std::int32_t) {
    ++persistentData.taskCount;
}

void PlayDaysController::IncrementMerge() {
    ++persistentData.mergeCount;
}

void PlayDaysController::CalculateDay(std::int64_t now) {
    const engine::DateTime current = engine::DateTime::FromUnixTimeSeconds(now);
    const engine::DateTime last = engine::DateTime::FromUnixTimeSeconds(persistentData.lastDayDate);
    const int days = (current - last).days();
    // The second test catches a midnight passed in under 24 hours: from 23:00 to 01:00 is 0 whole
    // days but a new day of the month, so it counts. A gap of three days still adds only one.
    if (days > 0 || (days == 0 && current.day() != last.day())) ++persistentData.playDays;
    persistentData.lastDayDate = now;
}

void PlayDaysController::CaptureCloudState(std::string& buffer) {
    engine::json::AppendJson(buffer, persistentData);
    // A day counted here reaches the stored record at the next capture.
    CalculateDay(UnifiedTimeController::GetCurrentTimestamp());
}

namespace {

std::optional<std::string> PlayDaysRefusal(const engine::json::ReadReport& report,
                                           const PlayDaysController::PersistentData& r) {
    // The shape is checked first, and the first reason found ends the check.
    if (auto why = SaveRecordCheck::Shape(report)) return why;
    for (const auto& [field, value] : {std::pair<const char*, std::int64_t>{"playDays", r.playDays},
                                       {"playSession", r.playSession},
                                       {"taskCount", r.taskCount},
                                       {"mergeCount", r.mergeCount}})
        if (auto why = SaveRecordCheck::NotNegative(field, value)) return why;
    return SaveRecordCheck::Stamp("lastDayDate", r.lastDayDate);
}

}  // namespace

std::optional<std::string> PlayDaysController::RefuseCloudRecord(std::string_view data) {
    // Blank data is not refused, because RecreateCloudState turns it into the default state.
    if (Blank(data)) return std::nullopt;
    PersistentData record;
    const auto report = engine::json::FromJsonOverwrite(data, record);
    return PlayDaysRefusal(report, record);
}

void PlayDaysController::RecreateCloudState(std::optional<std::string_view> data) {
    // Returns before the session count is raised, so a player without a record starts at session
    // 0, while a stored 4 becomes 5 and a refused record gives 1.
    if (!data || Blank(*data)) return RecreateDefaultStateCloud();
    // Read into a local record so that refused data never reaches persistentData.
    PersistentData record;
    const auto report = engine::json::FromJsonOverwrite(*data, record);
    if (auto why = PlayDaysRefusal(report, record)) {
        SaveRecordCheck::LogRefusal("[PlayDays]", "play-days", report.ok(), "counting from today", *why);
        RecreateDefaultStateCloud();
    } else {
        persistentData = record;
    }
    ++persistentData.playSession;
}

void PlayDaysController::RecreateDefaultStateCloud() {
    persistentData = PersistentData{};
    // Starting from now rather than 0 keeps the first CalculateDay from measuring against 1970 and
    // counting a day at once.
    persistentData.lastDayDate = UnifiedTimeController::GetCurrentTimestamp();
}

}  // namespace tolvanne
