/*
 * Keeps a daily quota of bubbles per tree, as a list indexed by tree id and the time stamp of its
 * last refill. Loading either restores a checked record or builds a fresh quota, and both paths
 * end in the day check that refills the list. TryWasteBubble then draws the counts down, and
 * CaptureLocalState writes list and stamp out together.
 */
#include "board/economy/BubbleController.h"

#include <ctime>

#include "board/economy/BubbleControllerPersistentData.h"
#include "board/model/BubbleConfig.h"
#include "engine/diag/Debug.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/save/SaveRecordCheck.h"
#include "framework/time/UnifiedTime.h"
#include "framework/time/UnifiedTimeController.h"

namespace tolvanne {

namespace {
// Days since the epoch of the local calendar date at a unix time.
std::int64_t LocalDay(std::int64_t unixSeconds) {
    // Day numbers are compared instead of elapsed seconds, so 23:59 and 00:01 fall on different
    // days although only two minutes apart.
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm local{};
    // If the local date cannot be worked out, the UTC day is used.
    if (!localtime_r(&t, &local)) return unixSeconds / 86400;
    // Days from civil (proleptic Gregorian).
    std::int64_t y = local.tm_year + 1900;
    const std::int64_t m = local.tm_mon + 1;
    const std::int64_t d = local.tm_mday;
    // Years are counted from March, which puts the leap day at the end; January and February
    // belong to the year before. For 1 January 1970 this gives y 1969, era 4, yoe 369, doy 306 and
    // doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}
}  // namespace

std::int64_t BubbleController::Now() const {
    return unifiedTime ? unifiedTime->GetCurrentTimestamp() : UnifiedTimeController::GetCurrentTimestamp();
}

std::int32_t BubbleController::DailyAllowance(std::int32_t treeIndex) const {
    return bubbleConfig ? bubbleConfig->GetAmountOfBubblesAvailableDuringTheDay(treeIndex) : 0;
}

// Without a config there are no trees, so a default quota is empty and TryWasteBubble refuses
// every id.
std::int32_t BubbleController::ConfiguredTrees() const {
    return bubbleConfig ? bubbleConfig->AmountOfConfiguredTrees() : 0;
}

bool BubbleController::TryWasteBubble(std::int32_t treeId) {
    if (treeId < 0 || treeId >= static_cast<std::int32_t>(_bubbleLeftForTreesForCurrentDay.size()))
        return false;
    std::int32_t& left = _bubbleLeftForTreesForCurrentDay[static_cast<std::size_t>(treeId)];
    if (left <= 0) return false;
    // Changes only the count in memory; the next CaptureLocalState picks it up.
    --left;
    return true;
}

void BubbleController::UpdateBubbleDataDueToTime() {
    const std::int64_t now = Now();
    // Stays put on the same day and also when the clock has gone back to an earlier one. Several
    // missed days give a single refill, since counts are overwritten, not added to.
    if (LocalDay(now) < LocalDay(_timeStampFromLastActivity) + 1) return;
    _timeStampFromLastActivity = now;
    for (std::size_t i = 0; i < _bubbleLeftForTreesForCurrentDay.size(); ++i)
        _bubbleLeftForTreesForCurrentDay[i] = DailyAllowance(static_cast<std::int32_t>(i));
    // Asks for a save so that the new stamp and counts are stored together.
    if (saveLoadProxy) saveLoadProxy->RequestLocalSave();
}

void BubbleController::CaptureLocalState(std::string& buffer) {
    BubbleControllerPersistentData data;
    data.timeStampFromLastActivity = _timeStampFromLastActivity;
    data.bubbleLeftForTreesForCurrentDay = _bubbleLeftForTreesForCurrentDay;
    // Appends, leaving whatever the buffer already holds.
    buffer += engine::json::ToJson(data);
}

namespace {

// Returns the first reason found, or nullopt for an acceptable record. The shape is checked before
// the values, since fields of a badly read record mean nothing.
std::optional<std::string> QuotaRefusal(
    const engine::json::ReadResult<BubbleControllerPersistentData>& read) {
    if (auto why = SaveRecordCheck::Shape(read.report)) return why;
    if (auto why = SaveRecordCheck::Stamp("timeStampFromLastActivity", read.value.timeStampFromLastActivity))
        return why;
    const auto& left = read.value.bubbleLeftForTreesForCurrentDay;
    for (std::size_t i = 0; i < left.size(); ++i)
        if (auto why = SaveRecordCheck::NotNegative(
                "bubbleLeftForTreesForCurrentDay[" + std::to_string(i) + "]", left[i]))
            return why;
    return std::nullopt;
}

}  // namespace

std::optional<std::string> BubbleController::RefuseLocalRecord(std::string_view data) {
    // Not refused, because RecreateLocalState takes an empty record as a request for the default
    // quota.
    if (data.empty()) return std::nullopt;
    return QuotaRefusal(engine::json::FromJson<BubbleControllerPersistentData>(data));
}

void BubbleController::RecreateLocalState(std::optional<std::string_view> data) {
    if (!data || data->empty()) {
        RecreateDefaultStateLocal();
        return;
    }
    auto read = engine::json::FromJson<BubbleControllerPersistentData>(*data);
    if (auto why = QuotaRefusal(read)) {
        SaveRecordCheck::LogRefusal("[Bubbles]", "bubble quota", read.ok(), "a new day's quota", *why);
        RecreateDefaultStateLocal();
        return;
    }
    _timeStampFromLastActivity = read.value.timeStampFromLastActivity;
    _bubbleLeftForTreesForCurrentDay = std::move(read.value.bubbleLeftForTreesForCurrentDay);
    // Trees configured after the record was written get their full allowance.
    for (auto i = static_cast<std::int32_t>(_bubbleLeftForTreesForCurrentDay.size()); i < ConfiguredTrees();
         ++i)
        _bubbleLeftForTreesForCurrentDay.push_back(DailyAllowance(i));
    // Comes after the list is extended, because the refill covers only the entries already in it.
    UpdateBubbleDataDueToTime();
}

void BubbleController::RecreateDefaultStateLocal() {
    _timeStampFromLastActivity = Now();
    _bubbleLeftForTreesForCurrentDay.clear();
    for (std::int32_t i = 0; i < ConfiguredTrees(); ++i)
        _bubbleLeftForTreesForCurrentDay.push_back(DailyAllowance(i));
    // The stamp was set just above, so this changes something only if local midnight passes in
    // between.
    UpdateBubbleDataDueToTime();
}

}  // namespace tolvanne
