// The launch notification reader: within its size and nesting limits it reads what a JSON object
// reader reads (the same members in the same order, as texts); anything else is refused with its
// reason and leaves the extras as they were.
#include <algorithm>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "engine/push/PushMessagingClass.h"

namespace {

using Extras = std::vector<std::pair<std::string, std::string>>;
using engine::PlayerActivityClass;

// The deepest bracket nesting outside strings: at least what any reader of the text opens.
std::size_t Depth(std::string_view text) {
    std::size_t depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    const std::string text(fuzzing::Text(data, size));
    const Extras before{{"before", "kept"}};
    Extras extras = before;
    std::string error;
    const bool read = PlayerActivityClass::ParseLaunchExtras(text, extras, error);
    if (!read) {
        fuzzing::Check(error == "not a JSON object" || error == "nested deeper than 32 levels" ||
                           error == "larger than 1048576 bytes",
                       "refused without a known reason: " + error);
        fuzzing::Check(extras == before, "a refused text changed the extras");
    }
    if (Depth(text) > PlayerActivityClass::kMaxLaunchExtrasDepth) {
        fuzzing::Check(!read, "a text nested past the limit was read");
        return 0;
    }
    fuzzing::Check(read || error != "nested deeper than 32 levels", "a shallow text refused as too deep");
    // The reference: the library's own object reader, on texts shallow enough for its writer.
    const auto json = nlohmann::ordered_json::parse(text, nullptr, false);
    const bool object = !json.is_discarded() && json.is_object();
    fuzzing::Check(read == (object && size <= PlayerActivityClass::kMaxLaunchExtrasBytes),
                   read ? "read a text that is not a JSON object" : "refused a JSON object: " + error);
    if (!read) return 0;
    Extras expected;
    for (const auto& [key, value] : json.items())
        expected.emplace_back(key, value.is_string() ? value.get<std::string>() : value.dump());
    fuzzing::Check(extras == expected, "the members differ from the JSON object's");
    return 0;
}
