/*
 * Converts the letter case of UTF-8 text with ICU and tests text for right-to-left characters.
 * Upper and Lower go through a UTF-16 UnicodeString and back, while trimming, sentence splitting
 * and the right-to-left tests step through the UTF-8 bytes by offset. In that stepping a negative
 * code point marks malformed bytes, and each caller decides what to do with them. No state is kept
 * between calls.
 */
#include "services/utilities/TextUtility.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>

#include "services/logging/Log.h"

namespace Palvorn::Utilities {

using FilteredLogger::Log;

namespace {

// Strongly right-to-left characters (inclusive ranges).
constexpr std::array<std::pair<char32_t, char32_t>, 66> kRightToLeft = {{
    {0x05BE, 0x05BE},   {0x05C0, 0x05C0},   {0x05C3, 0x05C3},   {0x05C6, 0x05C6},   {0x05D0, 0x05EA},
    {0x05F0, 0x05F4},   {0x0608, 0x0608},   {0x060B, 0x060B},   {0x060D, 0x060D},   {0x061B, 0x061B},
    {0x061E, 0x064A},   {0x066D, 0x066F},   {0x0671, 0x06D5},   {0x06E5, 0x06E6},   {0x06EE, 0x06EF},
    {0x06FA, 0x070D},   {0x0710, 0x0710},   {0x0712, 0x072F},   {0x074D, 0x07A5},   {0x07B1, 0x07B1},
    {0x07C0, 0x07EA},   {0x07F4, 0x07F5},   {0x07FA, 0x07FA},   {0x0800, 0x0815},   {0x081A, 0x081A},
    {0x0824, 0x0824},   {0x0828, 0x0828},   {0x0830, 0x083E},   {0x0840, 0x0858},   {0x085E, 0x085E},
    {0x200F, 0x200F},   {0xFB1D, 0xFB1D},   {0xFB1F, 0xFB28},   {0xFB2A, 0xFB36},   {0xFB38, 0xFB3C},
    {0xFB3E, 0xFB3E},   {0xFB40, 0xFB41},   {0xFB43, 0xFB44},   {0xFB46, 0xFBC1},   {0xFBD3, 0xFD3D},
    {0xFD50, 0xFD8F},   {0xFD92, 0xFDC7},   {0xFDF0, 0xFDFC},   {0xFE70, 0xFE74},   {0xFE76, 0xFEFC},
    {0x10800, 0x10805}, {0x10808, 0x10808}, {0x1080A, 0x10835}, {0x10837, 0x10838}, {0x1083C, 0x1083C},
    {0x1083F, 0x10855}, {0x10857, 0x1085F}, {0x10900, 0x1091B}, {0x10920, 0x10939}, {0x1093F, 0x1093F},
    {0x10A00, 0x10A00}, {0x10A10, 0x10A13}, {0x10A15, 0x10A17}, {0x10A19, 0x10A33}, {0x10A40, 0x10A47},
    {0x10A50, 0x10A58}, {0x10A60, 0x10A7F}, {0x10B00, 0x10B35}, {0x10B40, 0x10B55}, {0x10B58, 0x10B72},
    {0x10B78, 0x10B7F},
}};

// An empty culture, or a tag that ICU reports as failed, gives ICU's default locale instead of an
// error.
icu::Locale LocaleOf(std::string_view culture) {
    if (culture.empty()) return icu::Locale::getDefault();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale = icu::Locale::forLanguageTag(std::string(culture).c_str(), status);
    return U_FAILURE(status) ? icu::Locale::getDefault() : locale;
}

std::string ToUtf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Malformed bytes become U+FFFD here rather than an error, so text that went through Upper or
// Lower comes back as valid UTF-8.
icu::UnicodeString FromUtf8(std::string_view s) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
}

// The result can differ in length: under a Turkish locale "i" becomes "İ", two bytes instead of
// one, so offsets into the input do not fit it.
std::string Upper(std::string_view s, const icu::Locale& locale) {
    icu::UnicodeString u = FromUtf8(s);
    return ToUtf8(u.toUpper(locale));
}

std::string Lower(std::string_view s, const icu::Locale& locale) {
    icu::UnicodeString u = FromUtf8(s);
    return ToUtf8(u.toLower(locale));
}

bool IsWhite(UChar32 c) {
    return u_isUWhiteSpace(c);
}

const uint8_t* Bytes(std::string_view s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The code point at byte `at` (negative for a broken sequence) and the byte after it.
UChar32 NextCodePoint(std::string_view s, size_t at, size_t& next) {
    int32_t i = static_cast<int32_t>(at);
    UChar32 c;
    U8_NEXT(Bytes(s), i, static_cast<int32_t>(s.size()), c);
    next = static_cast<size_t>(i);
    return c;
}

// `at` is the byte just past the wanted character and must be above 0, because U8_PREV steps back
// before it reads.
UChar32 PreviousCodePoint(std::string_view s, size_t at, size_t& previous) {
    int32_t i = static_cast<int32_t>(at);
    UChar32 c;
    U8_PREV(Bytes(s), 0, i, c);
    previous = static_cast<size_t>(i);
    return c;
}

// Returns a view into the caller's buffer, not a copy. Malformed bytes count as non-blank and stop
// the trimming at that end; a text of blanks only gives an empty view.
std::string_view TrimWhite(std::string_view s) {
    size_t begin = 0;
    while (begin < s.size()) {
        size_t next = begin;
        const UChar32 c = NextCodePoint(s, begin, next);
        if (c < 0 || !IsWhite(c)) break;
        begin = next;
    }
    size_t end = s.size();
    while (end > begin) {
        size_t prev = end;
        const UChar32 c = PreviousCodePoint(s, end, prev);
        if (c < 0 || !IsWhite(c)) break;
        end = prev;
    }
    return s.substr(begin, end - begin);
}

// Lists UTF-16 units, not the input's bytes: "Aé" gives "41 E9", and a character above U+FFFF
// shows as two surrogates.
std::string HexDump(std::string_view text) {
    const icu::UnicodeString u = FromUtf8(text);
    std::string out;
    for (int32_t i = 0; i < u.length(); ++i) {
        char buffer[8];
        std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(u.charAt(i)));
        if (i) out += ' ';
        out += buffer;
    }
    return out;
}

}  // namespace

std::string TextUtility::ToCase(std::string_view item, TextCaseFormat format, std::string_view culture) {
    switch (format) {
        case TextCaseFormat::Raw:
            return std::string(item);
        case TextCaseFormat::UpperCase:
            return Upper(item, LocaleOf(culture));
        case TextCaseFormat::LowerCase:
            return Lower(item, LocaleOf(culture));
        case TextCaseFormat::SentenceCase:
            return ToSentenceCase(item, ".", culture);
        case TextCaseFormat::TitleCase:
            return ToTitleCase(item, culture);
    }
    // Each listed format returns inside the switch, so only a number cast to the enum, such as 7,
    // gets here.
    Log::Error("Unsupported TextCaseFormat (Parameter 'format') Actual value was " +
               std::to_string(static_cast<int>(format)) + ".");
    return std::string(item);
}

// Two locales are at work: `culture` for the lowering, the default one for word breaks and
// capitals. With "tr-TR" over an English default, "ISI" is lowered to "ısı" and ends as "Isı".
std::string TextUtility::ToTitleCase(std::string_view item, std::string_view culture) {
    icu::UnicodeString u = FromUtf8(Lower(item, LocaleOf(culture)));
    return ToUtf8(u.toTitle(nullptr, icu::Locale::getDefault()));
}

// The delimiter counts wherever it occurs, with or without a blank after it: "hello WORLD. bYE"
// becomes "Hello world. Bye", and "3.x" becomes "3.X".
std::string TextUtility::ToSentenceCase(std::string_view item, std::string_view delimiter,
                                        std::string_view culture) {
    if (item.empty()) return std::string(item);
    const std::string_view trimmed = TrimWhite(item);
    // An empty delimiter must leave here: find would match it at `start` each time and the split
    // below would never advance. The trimmed text keeps its case.
    if (trimmed.empty() || delimiter.empty()) return std::string(trimmed);
    const icu::Locale locale = LocaleOf(culture);

    const bool endsWithDelimiter =
        trimmed.size() >= delimiter.size() && trimmed.substr(trimmed.size() - delimiter.size()) == delimiter;
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t at = trimmed.find(delimiter, start);
        if (at == std::string_view::npos) {
            parts.push_back(trimmed.substr(start));
            break;
        }
        parts.push_back(trimmed.substr(start, at - start));
        start = at + delimiter.size();
    }
    // For "a.b." the split gives "a", "b" and "". The empty last part is left out, and the closing
    // delimiter is added back after "b".
    const size_t walked = endsWithDelimiter ? parts.size() - 1 : parts.size();
    std::string out;
    for (size_t i = 0; i < walked; ++i) {
        const std::string_view part = parts[i];
        // Looks for the first non-blank character and copies the blanks before it unchanged, so
        // the space after a full stop survives. A part of blanks only adds nothing: "a. .b"
        // becomes "A..B".
        for (size_t first = 0; first < part.size();) {
            size_t next = first;
            const UChar32 c = NextCodePoint(part, first, next);
            if (c < 0 || !IsWhite(c)) {
                out += part.substr(0, first);
                out += Upper(part.substr(first, next - first), locale);
                out += Lower(part.substr(next), locale);
                break;
            }
            first = next;
        }
        if (i + 1 < walked || endsWithDelimiter) out += delimiter;
    }
    return out;
}

std::string TextUtility::GetNonWrappedVisualStringFromBdiString(std::string_view text, bool /*rightToLeft*/,
                                                                TextCaseFormat caseFormat,
                                                                std::string_view culture) {
    return ToCase(text, caseFormat, culture);
}

// Tests the ranges one by one, so the table's order does not matter. Its declared size must match
// its entries, since a spare slot would be {0, 0} and make U+0000 match.
bool TextUtility::IsRightToLeftCodePoint(char32_t c) {
    return std::any_of(kRightToLeft.begin(), kRightToLeft.end(),
                       [c](const auto& range) { return c >= range.first && c <= range.second; });
}

// The position is a byte offset, not a character index. For "א", which takes two bytes, 0 gives
// true, while 1 lands inside the character and gives false with `broken` set.
bool TextUtility::IsCharacterRAndAlCat(std::string_view text, std::size_t positionInText, bool* broken) {
    if (broken) *broken = false;
    if (text.empty() || positionInText >= text.size()) return false;
    size_t next = positionInText;
    const UChar32 c = NextCodePoint(text, positionInText, next);
    if (c < 0) {
        if (broken) *broken = true;
        return false;
    }
    return IsRightToLeftCodePoint(static_cast<char32_t>(c));
}

// Whichever comes first decides: a right-to-left character gives true even if malformed bytes
// follow it, and malformed bytes give false even if such a character follows them.
bool TextUtility::IsAnyCharacterRightToLeft(std::string_view text) {
    if (text.empty()) return false;
    for (size_t i = 0; i < text.size();) {
        const size_t at = i;
        const UChar32 c = NextCodePoint(text, at, i);
        if (c < 0) {
            Log::Error("Exception in Right-To-Left text validation.\nOriginal string:\n" + std::string(text) +
                       "\nHex string dump:\n" + HexDump(text) +
                       "\nInner exception:\nInvalid UTF-8 sequence at byte " + std::to_string(at) + ".");
            return false;
        }
        if (IsRightToLeftCodePoint(static_cast<char32_t>(c))) return true;
    }
    return false;
}

}  // namespace Palvorn::Utilities
