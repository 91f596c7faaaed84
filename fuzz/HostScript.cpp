// The headless script parser: every error names its line as "line N: " (N a line of the text, in
// order), and what it takes lies within what the host can run: durations, clock times, areas,
// item counts and analytics dates.
#include "app/script/HostScript.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "FuzzSupport.h"
#include "app/script/BridgesCommands.h"
#include "board/model/RewardsManager.h"
#include "engine/core/Clock.h"

namespace {

// "@" and a whole number of seconds that the system clock's 64-bit count cannot hold.
bool OutOfRangeDate(const std::string& v) {
    if (v.size() < 2 || v[0] != '@') return false;
    // "@-5" starts its digits at index 2 and "@5" at index 1; a lone "@-" is left with no digits
    // and counts as no date.
    const std::size_t first = v[1] == '-' ? 2 : 1;
    if (first == v.size() || v.find_first_not_of("0123456789", first) != std::string::npos) return false;
    long long seconds = 0;
    const auto [end, ec] = std::from_chars(v.data() + 1, v.data() + v.size(), seconds);
    // The text is all digits after an optional minus, so the parse can only fail by overflowing
    // long long, as "@99999999999999999999" does.
    if (ec != std::errc()) return true;
    using Period = std::chrono::system_clock::period;
    const long long perSecond = Period::den / Period::num;
    const long long ticks = std::chrono::system_clock::duration::max().count();
    // Dividing the limit instead of multiplying seconds keeps the comparison itself from
    // overflowing. With nanosecond ticks the bounds are 9223372036 seconds either way.
    return seconds > ticks / perSecond || seconds < -(ticks / perSecond);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const std::string text(fuzzing::Text(data, size));
    const auto script = tolvanne::host::ParseScript(text);
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    long last = 0;
    for (const std::string& e : script.errors) {
        fuzzing::Check(e.rfind("line ", 0) == 0, "error without its line: " + e);
        std::size_t digits = 0;
        long n = 0;
        // Index 5 is just past "line ". Stopping at 12 digits keeps n from overflowing a 64-bit
        // long; a longer number then fails the ": " check below.
        while (5 + digits < e.size() && e[5 + digits] >= '0' && e[5 + digits] <= '9' && digits < 12)
            n = n * 10 + (e[5 + digits++] - '0');
        fuzzing::Check(digits > 0 && e.compare(5 + digits, 2, ": ") == 0, "error without 'line N: ': " + e);
        // The number must be strictly above the last one, so a second error for the same line
        // fails too.
        fuzzing::Check(n >= 1 && n <= lines && n > last, "error names a line out of order: " + e);
        last = n;
    }
    for (const auto& c : script.commands) {
        fuzzing::Check(c.line >= 1 && c.line <= lines, "command outside the text");
        if (c.verb() == "wait" || c.verb() == "background")
            fuzzing::Check(
                std::isfinite(c.seconds) && c.seconds >= 0 && c.seconds <= engine::Clock::kMaxSpanSeconds,
                "duration out of range");
        if (c.verb() == "set-clock")
            fuzzing::Check(
                c.number >= engine::Clock::kMinUnixSeconds && c.number <= engine::Clock::kMaxUnixSeconds,
                "unix time out of range");
        if (c.verb() == "board-block")
            for (long long n : c.numbers)
                fuzzing::Check(n >= std::numeric_limits<std::int32_t>::min() &&
                                   n <= std::numeric_limits<std::int32_t>::max(),
                               "an area number beyond 32 bits");
        // The size test comes first and short-circuits, so numbers[2] is read only when it exists.
        if (c.verb() == "reward" && c.text == "item")
            fuzzing::Check(
                c.numbers.size() == 3 && c.numbers[2] <= tolvanne::RewardsManager::kMaxItemsPerReward,
                "an item reward above the most one reward holds");
        if (c.verb() == "analytics" && (c.text == "event" || c.text == "custom"))
            for (std::size_t i = 1; i < c.args.size(); ++i) {
                // Without an "=", find gives npos and npos + 1 wraps to 0, so the whole argument
                // is the value; "when=@60" gives "@60".
                const std::string value = c.args[i].substr(c.args[i].find('=') + 1);
                // A failed check aborts, so the conversion below only gets values that passed this
                // one.
                fuzzing::Check(!OutOfRangeDate(value), "a date the analytics date cannot hold: " + value);
                (void)tolvanne::host::TypedValue(value);  // the conversion itself, under UBSan
            }
    }
    return 0;
}
