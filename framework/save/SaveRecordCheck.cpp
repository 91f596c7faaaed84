/*
 * Gives save modules the tests they run on a stored record and the log line for one they turn
 * down. Each check returns no value when the record passes and a readable reason when it fails, so
 * a caller can hand that reason on as the log's last part.
 */
#include "framework/save/SaveRecordCheck.h"

#include <algorithm>
#include <cctype>
#include <limits>

#include "engine/diag/Debug.h"

namespace tolvanne {

std::optional<std::string> SaveRecordCheck::Shape(const engine::json::ReadReport& report) {
    // The read error comes first: field types mean something only once the text has been read.
    if (!report.ok()) return "the text is no record (" + report.error + ")";
    if (!report.mismatched.empty()) return "the field " + report.mismatched.front() + " has the wrong type";
    return std::nullopt;
}

std::optional<std::string> SaveRecordCheck::Range(std::string_view field, std::int64_t value, std::int64_t lo,
                                                  std::int64_t hi) {
    // Both ends belong to the range. A field "level" of 12 with limits 0 and 10 gives "the field
    // level is 12, outside 0 to 10".
    if (value >= lo && value <= hi) return std::nullopt;
    return "the field " + std::string(field) + " is " + std::to_string(value) + ", outside " +
           std::to_string(lo) + " to " + std::to_string(hi);
}

std::optional<std::string> SaveRecordCheck::NotNegative(std::string_view field, std::int64_t value) {
    return Range(field, value, 0, std::numeric_limits<std::int64_t>::max());
}

std::optional<std::string> SaveRecordCheck::Stamp(std::string_view field, std::int64_t value) {
    return Range(field, value, kEarliestStamp, kLatestStamp);
}

bool SaveRecordCheck::Blank(std::string_view text) {
    // Empty text counts as blank too. The cast is needed because isspace is undefined for negative
    // char values, which bytes above 127 can be.
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; });
}

void SaveRecordCheck::LogRefusal(std::string_view tag, std::string_view what, bool readable,
                                 std::string_view fallback, std::string_view why) {
    const std::string line = std::string(tag) + (readable ? " Refused " : " Unreadable ") +
                             std::string(what) + " record, " + std::string(fallback) + ": " +
                             std::string(why);
    if (readable)
        engine::Debug::LogWarning(line);
    else
        engine::Debug::LogError(line);
}

}  // namespace tolvanne
