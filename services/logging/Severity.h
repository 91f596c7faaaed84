#pragma once
#include <cstdint>

namespace Palvorn::FilteredLogger {

// A message carries exactly one of Info, Warning, Error; filters are masks of these bits.
enum class Severity : std::int32_t { None = 0, Info = 1, Warning = 2, Error = 4, All = 7 };

// The mask that configurations start with: every bit of a signed 32-bit value.
constexpr Severity EverySeverity = static_cast<Severity>(2147483647);

constexpr Severity operator|(Severity a, Severity b) {
    return static_cast<Severity>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr Severity operator&(Severity a, Severity b) {
    return static_cast<Severity>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
// A message passes a mask when its bit is in the mask.
constexpr bool Passes(Severity severity, Severity mask) {
    return (severity & mask) != Severity::None;
}

}  // namespace Palvorn::FilteredLogger
