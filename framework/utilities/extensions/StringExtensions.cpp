/*
 * Hashes text with two interleaved 32-bit accumulators that are merged at the end. UTF-8 input is
 * first turned into UTF-16, so both overloads agree on the same text.
 */
#include "framework/utilities/extensions/StringExtensions.h"

#include <string>

namespace tolvanne {

namespace {

std::u16string Utf16(std::string_view s) {
    std::u16string out;
    // Enough for any input: no sequence yields more UTF-16 units than it has bytes.
    out.reserve(s.size());
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = byte(i);
        char32_t cp = 0;
        std::size_t len = 0;
        if (c < 0x80) {
            cp = c;
            len = 1;
        } else if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            len = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            len = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            len = 4;
        }
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                ok = false;
            else
                cp = (cp << 6) | (byte(i + k) & 0x3F);
        }
        // Smallest code point allowed per length, which rejects overlong forms: C0 80 decodes to
        // 0, below 0x80.
        static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (ok && (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) ok = false;
        if (!ok) {
            // Skipping a single byte gives one U+FFFD per bad byte and lets decoding resume at the
            // next valid lead.
            out.push_back(u'\uFFFD');
            ++i;
            continue;
        }
        // Surrogate pair: U+1F600 less 0x10000 is 0xF600, giving D83D and DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

}  // namespace

std::int32_t StringExtensions::GetDeterministicHashCode(std::u16string_view text) {
    std::uint32_t h1 = 352654597u;
    std::uint32_t h2 = h1;
    // Even positions feed h1 and odd ones h2: "abc" puts a and c in h1, b in h2. Unsigned
    // arithmetic makes the overflow wrap.
    for (std::size_t i = 0; i < text.size(); i += 2) {
        h1 = (h1 * 33u) ^ text[i];
        if (i == text.size() - 1) break;
        h2 = (h2 * 33u) ^ text[i + 1];
    }
    return static_cast<std::int32_t>(h1 + h2 * 1566083941u);
}

std::int32_t StringExtensions::GetDeterministicHashCode(std::string_view utf8) {
    return GetDeterministicHashCode(Utf16(utf8));
}

}  // namespace tolvanne
