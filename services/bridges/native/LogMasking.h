#pragma once
#include <string>

namespace Palvorn::Firebase {

// Tokens, message data and launch extras reach the log only masked: the length stays readable.
inline std::string MaskedValue(const std::string& value) {
    return value.empty() ? std::string() : "***(" + std::to_string(value.size()) + ")";
}

}  // namespace Palvorn::Firebase
