/*
 * Writes a remaining time cut to one, two or three units, depending on the method called. All of
 * them go through Format, which starts at the largest unit the time reaches and drops what does
 * not fit, without rounding. A zero after the first unit is kept, so 3600 with two units reads "1h
 * 0m".
 */
#include "shell/utilities/TimerFormater.h"

#include <fmt/format.h>

namespace tolvanne {

namespace {

constexpr std::int64_t kDay = 86400;

// Units from the largest the time reaches, at most `positions` of them; minutes and seconds
// never come after days.
std::string Format(std::int64_t t, int positions) {
    if (t <= 0) return "0s";
    const std::int64_t r = t % kDay;
    const std::int64_t hours = r / 3600;
    const std::int64_t minutes = r % 3600 / 60;
    const std::int64_t seconds = r % 60;
    // For 93784 the texts are "1d", "1d 2h" and "1d 2h 3m" with one, two and three units.
    if (t >= kDay) {
        const std::int64_t days = t / kDay;
        if (positions == 1) return fmt::format("{0}d", days);
        if (positions == 2) return fmt::format("{0}d {1}h", days, hours);
        return fmt::format("{0}d {1}h {2}m", days, hours, minutes);
    }
    if (r >= 3600) {
        if (positions == 1) return fmt::format("{0}h", hours);
        if (positions == 2) return fmt::format("{0}h {1}m", hours, minutes);
        return fmt::format("{0}h {1}m {2}s", hours, minutes, seconds);
    }
    // Below an hour only two units are left, so three positions give the same text as two: 125 is
    // "2m 5s" for both.
    if (r >= 60) {
        if (positions == 1) return fmt::format("{0}m", minutes);
        return fmt::format("{0}m {1}s", minutes, seconds);
    }
    return fmt::format("{0}s", seconds);
}

}  // namespace

std::string TimerFormater::GetTime1Pos(std::int64_t time) {
    return Format(time, 1);
}

std::string TimerFormater::GetTime2Pos(std::int64_t time) {
    return Format(time, 2);
}

std::string TimerFormater::GetTime3Pos(std::int64_t time) {
    return Format(time, 3);
}

}  // namespace tolvanne
