#pragma once
#include <string>
#include <string_view>

namespace Palvorn::Serialization {

class JsonUtility {
public:
    // Lays compact JSON out on lines, one tab per level.
    static std::string PrettyPrintJson(std::string_view text);
    // Exactly the JSON number grammar: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    static bool IsValidJsonNumber(std::string_view text);
};

}  // namespace Palvorn::Serialization
