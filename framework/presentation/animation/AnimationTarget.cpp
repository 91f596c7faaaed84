/*
 * Turns an AnimationTarget into its name through a table indexed by the enumerator's number, so
 * the names must stand in the order of the enumeration.
 */
#include "framework/presentation/animation/AnimationTarget.h"

#include <array>

namespace tolvanne {

std::string_view AnimationTargetName(AnimationTarget target) {
    static constexpr std::array<std::string_view, 13> kNames = {
        "Position",  "LocalPosition",     "AnchoredPosition",
        "Rotation",  "LocalScale",        "Alpha",
        "Color",     "PositionCurve",     "SliderValue",
        "SizeDelta", "PositionTransform", "PositionCurveTransform",
        "ImageFill"};
    const auto i = static_cast<int>(target);
    // A number from outside the enumeration, such as 13 or -1, gives an empty view instead of a
    // read past the table.
    return i >= 0 && i < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(i)] : "";
}

}  // namespace tolvanne
