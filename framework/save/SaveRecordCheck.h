#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/io/JsonRecord.h"

namespace tolvanne {

// The save modules' checks of a stored record before they rebuild from it: a record is refused as
// a whole, with the reason, when its text is no record, when any field (in lists and nested
// records too) has the wrong type, or when a number lies outside what its field can mean.
class SaveRecordCheck {
public:
    // Unix seconds of the years 1 to 9999, the range the calendar reads.
    static constexpr std::int64_t kEarliestStamp = -62135596800;
    static constexpr std::int64_t kLatestStamp = 253402300799;

    // The read's error, or its first field of the wrong type; nothing for a record of its shape.
    static std::optional<std::string> Shape(const engine::json::ReadReport& report);
    // "FIELD is VALUE, outside LO to HI"; nothing within the range.
    static std::optional<std::string> Range(std::string_view field, std::int64_t value, std::int64_t lo,
                                            std::int64_t hi);
    static std::optional<std::string> NotNegative(std::string_view field, std::int64_t value);
    static std::optional<std::string> Stamp(std::string_view field, std::int64_t value);
    // Text of white space only, which the modules take as no record.
    static bool Blank(std::string_view text);
    // The module's line for a refused record it rebuilds without: "TAG Unreadable WHAT record,
    // FALLBACK: WHY", an error, for text that is no record; "TAG Refused WHAT record, FALLBACK: WHY",
    // a warning, for a record of the wrong shape or range.
    static void LogRefusal(std::string_view tag, std::string_view what, bool readable,
                           std::string_view fallback, std::string_view why);
};

}  // namespace tolvanne
