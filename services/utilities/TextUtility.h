#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "services/utilities/TextCaseFormat.h"

namespace Palvorn::Utilities {

// Case formats and the right-to-left test of localized texts. Texts are UTF-8; a culture is a
// locale name ("tr-TR"), empty for the current one.
class TextUtility {
public:
    // An unlisted format logs "Unsupported TextCaseFormat" and gives the text unchanged.
    static std::string ToCase(std::string_view item, TextCaseFormat format, std::string_view culture = {});
    // Each delimited sentence starts upper-case, the rest lower-case; blanks around the text go.
    static std::string ToSentenceCase(std::string_view item, std::string_view delimiter = ".",
                                      std::string_view culture = {});
    // Lower-cased with the culture, then each word's first letter upper-cased (current culture).
    static std::string ToTitleCase(std::string_view item, std::string_view culture = {});
    static std::string GetNonWrappedVisualStringFromBdiString(std::string_view text, bool rightToLeft,
                                                              TextCaseFormat caseFormat,
                                                              std::string_view culture = {});

    // True at the first strongly right-to-left character; false, with a logged error, for text
    // that is not valid UTF-8.
    static bool IsAnyCharacterRightToLeft(std::string_view text);
    // The character starting at byte `positionInText`; false for an empty text or a position
    // outside it or inside a broken sequence (`broken` tells which, when given).
    static bool IsCharacterRAndAlCat(std::string_view text, std::size_t positionInText,
                                     bool* broken = nullptr);
    // The code point test itself.
    static bool IsRightToLeftCodePoint(char32_t c);
};

}  // namespace Palvorn::Utilities
