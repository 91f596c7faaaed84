/*
 * Builds the text form in one reserved buffer.
 */
#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

std::string Vector2i::ToString() const {
    std::string s;
    // Two numbers of up to 11 characters plus four for punctuation.
    s.reserve(26);
    s += '(';
    s += std::to_string(x);
    s += ", ";
    s += std::to_string(y);
    s += ')';
    return s;
}

}  // namespace tolvanne
