/*
 * Lists the haptic patterns and gives each its text from a table indexed by the enumerator's
 * number, so a new pattern needs a name at the same position and a higher bound in the check.
 */
#pragma once
#include <array>
#include <string_view>

namespace tolvanne {

enum class TapticsVibrationType {
    None = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    Light = 4,
    Medium = 5,
    Heavy = 6,
    Vibrate = 7,
    Selection = 8,
};

inline std::string_view TapticsVibrationTypeName(TapticsVibrationType type) {
    constexpr std::array<std::string_view, 9> kNames = {"None",   "Success", "Warning", "Failure",  "Light",
                                                        "Medium", "Heavy",   "Vibrate", "Selection"};
    const int i = static_cast<int>(type);
    return i >= 0 && i < 9 ? kNames[static_cast<std::size_t>(i)] : "";
}

}  // namespace tolvanne
