/*
 * Plain per-state colors with a multiplier and a fade time; the defaults run from white when
 * normal to a half-transparent grey when disabled, and equality compares every field.
 */
#pragma once
#include "engine/math/Color.h"

namespace engine {

// Tints of a selectable's target graphic by state.
struct ColorBlock {
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;
    float fadeDuration = 0.1f;
    bool operator==(const ColorBlock&) const = default;
};

}  // namespace engine
