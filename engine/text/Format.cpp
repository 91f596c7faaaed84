/*
 * Expands composite formats into a caller's string in one left-to-right pass. Compose copies
 * literal text, parses each item in place and has the chosen argument append its text straight to
 * the output, where it is then measured and padded. A fault can stop it halfway with partial text
 * written, so TryFormatTo remembers the starting size and cuts back to it. FormatTo relies on that
 * rollback when it appends the raw format instead.
 */
#include "engine/text/Format.h"

#include "engine/text/CharClass.h"

namespace engine::text {
namespace {

constexpr int kLimit = 1'000'000;  // index and alignment stop growing here, as in the runtime

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx), so a two-byte é pads like one
// ASCII letter.
std::size_t CodePoints(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool Fail(FormatError* error, FormatError::Code code, std::size_t position) {
    if (error) *error = FormatError{code, position};
    return false;
}

bool Compose(std::string& out, const CultureInfo& culture, std::string_view f,
             std::span<const FormatArg> args, FormatError* error) {
    const std::size_t len = f.size();
    std::size_t pos = 0;
    std::string itemFormat;
    while (true) {
        // Literal text up to the next item.
        while (pos < len) {
            const char ch = f[pos++];
            if (ch == '}') {
                if (pos < len && f[pos] == '}')
                    ++pos;
                else
                    return Fail(error, FormatError::Code::Malformed, pos - 1);
            } else if (ch == '{') {
                if (pos < len && f[pos] == '{') {
                    ++pos;
                } else {
                    // Back onto the brace: a lone '{' at the very end would otherwise leave pos ==
                    // len and pass for finished text.
                    --pos;
                    break;
                }
            }
            out += ch;
        }
        if (pos == len) return true;
        const std::size_t itemStart = pos;
        const auto malformed = [&] { return Fail(error, FormatError::Code::Malformed, itemStart); };

        ++pos;
        if (pos == len || !IsDigit(f[pos])) return malformed();
        int index = 0;
        // The limit is tested after each digit, so the largest value is 999999 * 10 + 9 = 9999999,
        // which fits an int.
        do {
            index = index * 10 + (f[pos] - '0');
            if (++pos == len) return malformed();
        } while (IsDigit(f[pos]) && index < kLimit);
        if (index >= static_cast<int>(args.size()))
            return Fail(error, FormatError::Code::IndexOutOfRange, itemStart);

        while (pos < len && f[pos] == ' ') ++pos;
        bool leftJustify = false;
        int width = 0;
        if (pos < len && f[pos] == ',') {
            ++pos;
            while (pos < len && f[pos] == ' ') ++pos;
            if (pos == len) return malformed();
            if (f[pos] == '-') {
                leftJustify = true;
                if (++pos == len) return malformed();
            }
            if (!IsDigit(f[pos])) return malformed();
            // Digits left over once the limit is reached fail the closing-brace test below, so a
            // width of 10000000 is malformed.
            do {
                width = width * 10 + (f[pos] - '0');
                if (++pos == len) return malformed();
            } while (IsDigit(f[pos]) && width < kLimit);
        }
        while (pos < len && f[pos] == ' ') ++pos;

        // The buffer is shared by the items, so a format must not carry over to an item without
        // one.
        itemFormat.clear();
        if (pos < len && f[pos] == ':') {
            ++pos;
            // Doubled braces collapse to one and the first undoubled '}' ends the item, so
            // {0:N2}}} yields the format "N2}".
            while (true) {
                if (pos == len) return malformed();
                const char ch = f[pos++];
                if (ch == '{') {
                    if (pos < len && f[pos] == '{')
                        ++pos;
                    else
                        return malformed();
                } else if (ch == '}') {
                    if (pos < len && f[pos] == '}') {
                        ++pos;
                    } else {
                        --pos;
                        break;
                    }
                }
                itemFormat += ch;
            }
        }
        if (pos == len || f[pos] != '}') return malformed();
        ++pos;

        const std::size_t valueStart = out.size();
        if (!args[static_cast<std::size_t>(index)].AppendTo(out, itemFormat, culture))
            return Fail(error, FormatError::Code::BadSpecifier, itemStart);
        const std::size_t length = CodePoints(std::string_view(out).substr(valueStart));
        // With width 5 and the value 42, three blanks go in before or after it; a value longer
        // than the width is kept whole.
        if (static_cast<std::size_t>(width) > length) {
            const std::size_t pad = static_cast<std::size_t>(width) - length;
            if (leftJustify)
                out.append(pad, ' ');
            else
                out.insert(valueStart, pad, ' ');
        }
    }
}

}  // namespace

bool TryFormatTo(std::string& out, const CultureInfo& culture, std::string_view format,
                 std::span<const FormatArg> args, FormatError* error) {
    const std::size_t size = out.size();
    if (error) *error = FormatError{};
    if (Compose(out, culture, format, args, error)) return true;
    // Compose only adds after the old end, so shrinking restores the earlier text.
    out.resize(size);
    return false;
}

void FormatTo(std::string& out, const CultureInfo& culture, std::string_view format,
              std::span<const FormatArg> args) {
    if (!TryFormatTo(out, culture, format, args)) out += format;
}

}  // namespace engine::text
