#pragma once
#include <cstdint>
#include <string_view>

namespace tolvanne {

class StringExtensions {
public:
    // Same value on every platform and in every run (unlike std::hash), over the text's
    // UTF-16 code units. The UTF-8 form decodes first; malformed bytes count as U+FFFD.
    static std::int32_t GetDeterministicHashCode(std::u16string_view text);
    static std::int32_t GetDeterministicHashCode(std::string_view utf8);
};

}  // namespace tolvanne
