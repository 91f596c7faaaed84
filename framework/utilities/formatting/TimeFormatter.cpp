/*
 * Splits a duration into hours, minutes and seconds and appends the parts worth showing to the
 * caller's text.
 */
#include "framework/utilities/formatting/TimeFormatter.h"

#include <cmath>
#include <cstdint>

namespace tolvanne {

void TimeFormatter::AppendFormattedTime(double timeStamp, std::string& text) {
    if (!std::isfinite(timeStamp) || timeStamp < 0) return;
    // Past a few million years the parts are meaningless anyway; keep the cast defined.
    const double capped = std::fmin(std::trunc(timeStamp), 9.0e15);
    const auto total = static_cast<std::int64_t>(capped);
    const auto hours = static_cast<int>((total / 3600) % 24);
    const auto minutes = static_cast<int>((total / 60) % 60);
    const auto seconds = static_cast<int>(total % 60);
    if (hours > 0) text += std::to_string(hours) + "h ";
    // Minutes follow hours even when zero: 3600 gives "1h 0m ".
    if (minutes > 0 || hours > 0) text += std::to_string(minutes) + "m ";
    if (hours > 0) return;
    // Zero seconds appear only after minutes, so 60 gives "1m 00s" and 0 appends nothing.
    if (seconds <= 0 && minutes <= 0) return;
    if (minutes > 0 && seconds < 10) text += '0';
    text += std::to_string(seconds) + "s";
}

}  // namespace tolvanne
