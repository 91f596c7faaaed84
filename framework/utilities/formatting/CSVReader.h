#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "framework/utilities/grid/Vector2i.h"

namespace tolvanne {

// Comma-separated game data tables. Numbers are read in the invariant culture ('.' decimal
// point, ',' thousands), never in the player's, so a table reads the same on every device.
class CSVReader {
public:
    static constexpr std::string_view LINE_SPLIT_RE = "\r\n|\n\r|\n|\r";
    static constexpr std::string_view SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
    static constexpr char SPLIT_VECTOR2I = ':';
    static constexpr char TRIM_CHARS = '"';

    using Value = std::variant<std::int32_t, float, std::string>;
    using Record = std::map<std::string, Value, std::less<>>;

    // Records of a text with a header line; at most one line gives none.
    static std::vector<Record> Read(std::string_view asset);
    // "anything,x:y" lines without header; at most one line gives none.
    static std::vector<Vector2i> ReadNoHeaderVector2i(std::string_view asset);

    // Cuts at every line break of LINE_SPLIT_RE.
    static std::vector<std::string_view> SplitLines(std::string_view text);
    // Cuts at every comma with an even number of double quotes after it on the line.
    static std::vector<std::string_view> SplitFields(std::string_view line);
};

}  // namespace tolvanne
