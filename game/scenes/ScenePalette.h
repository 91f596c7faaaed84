#pragma once
#include "engine/math/Color.h"

// The colours the builders share, so the screens keep one ink and one window tone.
namespace tolvanne::palette {

inline constexpr engine::Color kInk{0.2f, 0.18f, 0.16f, 1};
inline constexpr engine::Color kWindow{0.98f, 0.95f, 0.88f, 1};

}  // namespace tolvanne::palette
