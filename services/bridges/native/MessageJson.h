#pragma once
#include <nlohmann/json.hpp>
#include <string>

namespace Palvorn::Firebase {

// The platform's messages must be one whole JSON object; the framework's own reader is lenient
// about text cut short, so the structure is checked first.
inline bool IsWholeJsonObject(const std::string& text) {
    const auto start = text.find_first_not_of(" \t\r\n");
    return start != std::string::npos && text[start] == '{' && nlohmann::json::accept(text);
}

}  // namespace Palvorn::Firebase
