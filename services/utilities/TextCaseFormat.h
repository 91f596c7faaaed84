/*
 * Names the letter-case conversions that TextUtility::ToCase chooses between, Raw meaning none.
 */
#pragma once
#include <cstdint>

namespace Palvorn::Utilities {

enum class TextCaseFormat : std::int32_t {
    Raw = 0,
    UpperCase = 1,
    LowerCase = 2,
    SentenceCase = 3,
    TitleCase = 4
};

}  // namespace Palvorn::Utilities
