/*
 * Formats the pair as text: x = 3 and y = -1 give "(3, -1)".
 */
#include "framework/utilities/Vector2i.h"

namespace tolvanne {

std::string Vector2i::ToString() const { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace tolvanne
