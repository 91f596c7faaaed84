/*
 * Turns integers, floats, doubles and decimals into text, either by a one-letter standard format
 * or by a custom pattern. Most paths load the value into a NumberBuffer, round it in place to the
 * digits the format shows, and then write those digits from left to right through a writer for
 * fixed, scientific, general or custom layout. Integer D, X and plain G skip the buffer and print
 * directly. Rounding has to come before the sign or a sign pattern is chosen, because a value that
 * rounds to zero loses its sign. Custom patterns are read twice, once to measure a section and
 * once to write it, and both passes must skip quotes, escapes and exponents alike. A refused
 * format yields false and the output is cut back to its earlier length.
 */
#include "engine/text/NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <type_traits>

#include "engine/text/CharClass.h"
#include "engine/text/NumberBuffer.h"
#include "engine/text/QuotedLiteral.h"

namespace engine::text {
namespace {

// Longer than one char in UTF-8, so it cannot be a case label; the custom passes compare a
// substring and then skip the remaining bytes.
constexpr std::string_view kPerMille = "\u2030";

// In these tables the index is the culture's pattern number, so the order must match the lists in
// NumberFormatInfo. '#' marks where the digits go; '$', '-' and '%' are replaced by the culture's
// symbols, and other characters are copied.
constexpr std::string_view kPositiveCurrency[] = {"$#", "#$", "$ #", "# $"};
constexpr std::string_view kNegativeCurrency[] = {"($#)", "-$#",  "$-#",   "$#-",   "(#$)", "-#$",
                                                  "#-$",  "#$-",  "-# $",  "-$ #",  "# $-", "$ #-",
                                                  "$ -#", "#- $", "($ #)", "(# $)", "$- #"};
constexpr std::string_view kPositivePercent[] = {"# %", "#%", "%#", "% #"};
constexpr std::string_view kNegativePercent[] = {"-# %", "-#%",  "-%#",  "%-#",  "%#-",  "#-%",
                                                 "#%-",  "-% #", "# %-", "% #-", "% -#", "#- %"};
constexpr std::string_view kNegativeNumber[] = {"(#)", "-#", "- #", "#-", "# -"};

// The table size is deduced, so the range check follows the table when entries are added. An index
// out of range picks `fallback`, which is not checked itself.
template <std::size_t N>
std::string_view Pattern(const std::string_view (&table)[N], int index, int fallback) {
    return table[index >= 0 && index < static_cast<int>(N) ? index : fallback];
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// A standard format is one letter with up to two digits; anything else is custom (letter 0).
struct Standard {
    char letter = 0;
    // -1 means that no precision was given, which differs from an explicit 0: "C" takes the
    // culture's decimals, "C0" shows none.
    int precision = -1;
};

// "N2" gives {'N', 2} and "x" gives {'x', -1}, with the case kept because it decides the case of
// hex digits and exponents. "D100" is too long and becomes a custom format. The letter itself is
// not judged here, so an unknown one such as "Z5" still counts as standard and is refused later.
Standard ParseStandard(std::string_view format) {
    if (format.empty()) return {'G', -1};
    if (!IsLetter(format[0]) || format.size() > 3) return {};
    // With digits to follow, the precision starts at 0 so that the loop can build on it; starting
    // from -1 would spoil the sum.
    Standard standard{format[0], format.size() == 1 ? -1 : 0};
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (!IsDigit(format[i])) return {};
        standard.precision = standard.precision * 10 + (format[i] - '0');
    }
    return standard;
}

// A count of zero or less writes nothing, so callers can pass "wanted minus present" without a
// check.
void AppendZeros(std::string& out, int count) {
    if (count > 0) out.append(static_cast<std::size_t>(count), '0');
}

// Pads the exponent to `minDigits` after its sign: 5 with three digits and a positive sign gives
// "E+005". The sign is written apart from the digits so that the zeros fall between them.
void AppendExponent(std::string& out, int value, char symbol, int minDigits, bool positiveSign,
                    const NumberFormatInfo& nfi) {
    out += symbol;
    if (value < 0) {
        out += nfi.negativeSign;
        value = -value;
    } else if (positiveSign) {
        out += nfi.positiveSign;
    }
    char buf[12];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    AppendZeros(out, minDigits - static_cast<int>(end - buf));
    out.append(buf, static_cast<std::size_t>(end - buf));
}

// Walks the digits; past the last one it reads zeros.
struct Digits {
    // A reference, not a copy: AppendStandard creates the walker before it rounds, and the walker
    // must see the rounded digits and count.
    const NumberBuffer& n;
    int i = 0;
    bool more() const { return i < n.count; }
    // The position stops at the count, so zeros can be read without limit and more() stays false.
    char next() { return i < n.count ? n.digits[i++] : '0'; }
};

// Whether a group separator follows a digit that has `right` integer digits after it.
bool IsGroupBoundary(int right, const GroupSizes& groups) {
    if (right <= 0 || groups.count == 0) return false;
    int total = 0;
    for (int k = 0; k < groups.count; ++k) {
        const int size = groups.sizes[static_cast<std::size_t>(k)];
        // A size of 0 ends grouping for everything further left. Returning here also keeps a last
        // size of 0 from reaching the modulo below.
        if (size == 0) return false;
        total += size;
        if (total == right) return true;
        if (total > right) return false;
    }
    // Past the listed sizes the last one repeats. With {3, 2} the total is 5, so 7 digits to the
    // right is a boundary ((7 - 5) % 2 = 0) and 8 is not.
    const int last = groups.sizes[static_cast<std::size_t>(groups.count - 1)];
    return (right - total) % last == 0;
}

void AppendFixed(std::string& out, const NumberBuffer& n, Digits& d, int decimals, const GroupSizes* groups,
                 std::string_view decimalSeparator, std::string_view groupSeparator) {
    // The scale is the number of integer digits, as the value is 0.d1d2... x 10^scale. At zero or
    // below there are none, and a single '0' stands before the point.
    int digPos = n.scale;
    if (digPos > 0) {
        const bool grouped = groups != nullptr && !groupSeparator.empty();
        // `right` counts the integer digits still to come after this one. For 1234 it is 3 after
        // the '1', which is a boundary for groups of three, giving "1,234".
        for (int right = digPos - 1; right >= 0; --right) {
            out += d.next();
            if (grouped && IsGroupBoundary(right, *groups)) out += groupSeparator;
        }
    } else {
        out += '0';
    }
    if (decimals > 0) {
        out += decimalSeparator;
        // A negative scale means zeros between the point and the first digit: 0.0012 has scale -2,
        // so two zeros come before "12". They use up part of the decimals.
        if (digPos < 0) {
            const int zeros = std::min(-digPos, decimals);
            AppendZeros(out, zeros);
            decimals -= zeros;
        }
        while (decimals-- > 0) out += d.next();
    }
}

void AppendScientific(std::string& out, Digits& d, int digits, char symbol, const NumberFormatInfo& nfi) {
    out += d.next();
    if (digits != 1) out += nfi.numberDecimalSeparator;  // "E0" has no point
    while (--digits > 0) out += d.next();
    // One digit stands before the point, so the exponent is one less than the scale: 1234 has
    // scale 4 and gives E+003. Zero has scale 0 and would otherwise show an exponent of -1.
    const int exponent = d.n.isZero() ? 0 : d.n.scale - 1;
    AppendExponent(out, exponent, symbol, 3, true, nfi);
}

void AppendGeneral(std::string& out, Digits& d, int maxDigits, char symbol, bool suppressScientific,
                   const NumberFormatInfo& nfi) {
    int digPos = d.n.scale;
    bool scientific = false;
    // With a limit of 15 digits, scale 15 still prints in full and scale 16 switches to an
    // exponent. At the small end 0.0001 (scale -3) stays plain and 0.00001 (scale -4) becomes
    // 1E-05. `maxDigits` has no meaning when scientific form is suppressed.
    if (!suppressScientific && (digPos > maxDigits || digPos < -3)) {
        digPos = 1;
        scientific = true;
    }
    if (digPos > 0) {
        do {
            out += d.next();
        } while (--digPos > 0);
    } else {
        out += '0';
    }
    // After the loop above digPos is 0, so no zeros are added there; for 0.05 it is -1 and one
    // zero comes before the 5. The second test lets an unrounded zero with a negative scale still
    // show its decimal zeros.
    if (d.more() || digPos < 0) {
        out += nfi.numberDecimalSeparator;
        AppendZeros(out, -digPos);
        while (d.more()) out += d.next();
    }
    if (scientific) AppendExponent(out, d.n.scale - 1, symbol, 2, true, nfi);
}

// C E F G N P for any number; false for letters these do not cover.
bool AppendStandard(std::string& out, NumberBuffer& n, char letter, int precision,
                    const NumberFormatInfo& nfi) {
    Digits d{n};
    switch (Upper(letter)) {
        case 'C': {
            const int decimals = precision < 0 ? nfi.currencyDecimalDigits : precision;
            // Round counts from the first significant digit, so the integer digits are added to
            // the decimals: 1234.567 with two decimals keeps 4 + 2 digits and gives 1234.57. The
            // position can be 0: 0.05 with one decimal has scale -1, and its 5 rounds up to 0.1.
            n.Round(n.scale + decimals);
            // Chosen after rounding, so -0.001 with two decimals is already an unsigned zero and
            // takes the positive pattern.
            const std::string_view pattern = n.negative
                                                 ? Pattern(kNegativeCurrency, nfi.currencyNegativePattern, 0)
                                                 : Pattern(kPositiveCurrency, nfi.currencyPositivePattern, 0);
            for (const char c : pattern) {
                if (c == '#')
                    AppendFixed(out, n, d, decimals, &nfi.currencyGroupSizes, nfi.currencyDecimalSeparator,
                                nfi.currencyGroupSeparator);
                else if (c == '-')
                    out += nfi.negativeSign;
                else if (c == '$')
                    out += nfi.currencySymbol;
                else
                    out += c;
            }
            return true;
        }
        case 'F': {
            const int decimals = precision < 0 ? nfi.numberDecimalDigits : precision;
            n.Round(n.scale + decimals);
            if (n.negative) out += nfi.negativeSign;
            // No group sizes and an empty separator: F differs from N in that it never groups.
            AppendFixed(out, n, d, decimals, nullptr, nfi.numberDecimalSeparator, {});
            return true;
        }
        case 'N': {
            const int decimals = precision < 0 ? nfi.numberDecimalDigits : precision;
            n.Round(n.scale + decimals);
            // Positive numbers have no pattern choice here. The fallback is entry 1, "-#", not
            // entry 0 as for currency and percent.
            const std::string_view pattern =
                n.negative ? Pattern(kNegativeNumber, nfi.numberNegativePattern, 1) : "#";
            for (const char c : pattern) {
                if (c == '#')
                    AppendFixed(out, n, d, decimals, &nfi.numberGroupSizes, nfi.numberDecimalSeparator,
                                nfi.numberGroupSeparator);
                else if (c == '-')
                    out += nfi.negativeSign;
                else
                    out += c;
            }
            return true;
        }
        case 'E': {
            // The precision counts decimals, and one more digit stands before the point. 12345.678
            // with "E2" is rounded to three digits and gives 1.23E+004.
            const int digits = (precision < 0 ? 6 : precision) + 1;
            n.Round(digits);
            if (n.negative) out += nfi.negativeSign;
            AppendScientific(out, d, digits, letter, nfi);
            return true;
        }
        case 'G': {
            int digits = precision;
            bool keepAll = false;  // a decimal's plain "G" keeps its trailing zeros
            // "G" and "G0" both fall back to the digits the type holds, except that a decimal's
            // "G" skips rounding altogether. "G0" on a decimal does round, and so loses its
            // trailing zeros.
            if (digits < 1) {
                if (n.kind == NumberBuffer::Kind::Decimal && digits == -1)
                    keepAll = true;
                else
                    digits = n.precision;
            }
            if (keepAll) {
                // Round normally clears the sign of a zero; this path does not call it and has to
                // do so itself.
                if (n.isZero()) n.negative = false;
            } else {
                n.Round(digits);
            }
            if (n.negative) out += nfi.negativeSign;
            AppendGeneral(out, d, digits, letter == 'G' ? 'E' : 'e', keepAll, nfi);
            return true;
        }
        case 'P': {
            const int decimals = precision < 0 ? nfi.percentDecimalDigits : precision;
            // Raising the scale multiplies by 100 without touching the digits, and must come
            // before rounding: 0.1234 goes from scale 0 to 2, keeps 2 + 2 digits and gives 12.34.
            // For a zero, Round sets the scale back to 0, so no extra integer digit appears.
            n.scale += 2;
            n.Round(n.scale + decimals);
            const std::string_view pattern = n.negative
                                                 ? Pattern(kNegativePercent, nfi.percentNegativePattern, 0)
                                                 : Pattern(kPositivePercent, nfi.percentPositivePattern, 0);
            for (const char c : pattern) {
                if (c == '#')
                    AppendFixed(out, n, d, decimals, &nfi.percentGroupSizes, nfi.percentDecimalSeparator,
                                nfi.percentGroupSeparator);
                else if (c == '-')
                    out += nfi.negativeSign;
                else if (c == '%')
                    out += nfi.percentSymbol;
                else
                    out += c;
            }
            return true;
        }
        // R from integers and decimals, and D and X from decimals, end here along with unknown
        // letters.
        default:
            return false;
    }
}

// Start of section 0 (positive), 1 (negative) or 2 (zero) of a ";"-separated custom format;
// a missing or empty section gives the first.
std::size_t FindSection(std::string_view f, int section) {
    if (section == 0) return 0;
    // Quoted and escaped text is stepped over so that a ';' in it does not end a section. In
    // "0.0;(0.0)" section 1 starts at index 4; section 2 does not exist and gives 0.
    std::size_t src = 0;
    while (src < f.size()) {
        const char ch = f[src++];
        if (ch == '\'' || ch == '"') {
            src = text::QuotedLiteral::Scan(f, src, ch, false).end;
        } else if (ch == '\\') {
            if (src < f.size()) ++src;
        } else if (ch == ';') {
            if (--section != 0) continue;
            // Another ';' directly after this one means an empty section: in "0;;z" a negative
            // number uses section 0, while a zero uses the "z" at index 3.
            if (src < f.size() && f[src] != ';') return src;
            return 0;
        }
    }
    return 0;
}

bool IsPerMille(std::string_view f, std::size_t at) {
    return f.substr(at, kPerMille.size()) == kPerMille;
}

// Larger than a real placeholder count, so the comparison with the point's position fails and no
// leading zero is forced.
constexpr int kNoDigit = 0x7FFFFFFF;

// What one section of a custom format asks for, from a pass over its characters.
struct CustomSection {
    int digitCount = 0;         // digit placeholders
    int decimalPos = -1;        // placeholders before the point
    int firstDigit = kNoDigit;  // placeholders before the first '0'
    int lastDigit = 0;          // placeholders up to the last '0'
    bool scientific = false;
    bool thousandSeps = false;
    int scaleAdjust = 0;  // powers of ten: % and per mille multiply, commas before the point divide
};

// For "#,0.##" the result is four placeholders, the point after two, firstDigit 1, lastDigit 2 and
// grouping on, since the comma stands after the first placeholder and not just before the point.
CustomSection ScanCustomSection(std::string_view f, std::size_t section) {
    CustomSection layout;
    int& digitCount = layout.digitCount;
    int& decimalPos = layout.decimalPos;
    int& firstDigit = layout.firstDigit;
    int& lastDigit = layout.lastDigit;
    bool& scientific = layout.scientific;
    bool& thousandSeps = layout.thousandSeps;
    int& scaleAdjust = layout.scaleAdjust;
    int thousandPos = -1;
    int thousandCount = 0;
    std::size_t src = section;
    while (src < f.size()) {
        const char ch = f[src++];
        if (ch == ';') break;
        switch (ch) {
            case '#':
                ++digitCount;
                break;
            case '0':
                if (firstDigit == kNoDigit) firstDigit = digitCount;
                ++digitCount;
                lastDigit = digitCount;
                break;
            case '.':
                if (decimalPos < 0) decimalPos = digitCount;
                break;
            case ',':
                // A comma before the first placeholder or after the point has no effect.
                if (digitCount > 0 && decimalPos < 0) {
                    if (thousandPos >= 0) {
                        // Commas in the same place form one run and are counted. A comma further
                        // right proves that the earlier run was not next to the point, so that run
                        // meant grouping.
                        if (thousandPos == digitCount) {
                            ++thousandCount;
                            break;
                        }
                        thousandSeps = true;
                    }
                    thousandPos = digitCount;
                    thousandCount = 1;
                }
                break;
            case '%':
                scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                src = text::QuotedLiteral::Scan(f, src, ch, false).end;
                break;
            case '\\':
                if (src < f.size()) ++src;
                break;
            case 'E':
            case 'e':
                // An E is an exponent only when a '0' follows it, directly or after a sign;
                // otherwise it is plain text.
                if ((src < f.size() && f[src] == '0') ||
                    (src + 1 < f.size() && (f[src] == '+' || f[src] == '-') && f[src + 1] == '0')) {
                    // The first increment passes either the first '0' or the sign. The exponent's
                    // zeros are consumed here so that they are not counted as digit placeholders.
                    while (++src < f.size() && f[src] == '0') {
                    }
                    scientific = true;
                }
                break;
            default:
                if (IsPerMille(f, src - 1)) {
                    scaleAdjust += 3;
                    src += kPerMille.size() - 1;
                }
                break;
        }
    }
    // Without a point all placeholders are integer ones. This must be settled before the commas
    // are judged: in "0,," both commas then stand at the point and give an adjustment of -6, so
    // 1234567 reads "1".
    if (decimalPos < 0) decimalPos = digitCount;
    if (thousandPos >= 0) {
        // Commas just before the point divide by a thousand each; elsewhere they group.
        if (thousandPos == decimalPos)
            scaleAdjust -= thousandCount * 3;
        else
            thousandSeps = true;
    }
    return layout;
}

// Picks the section for the number and rounds the number to what it shows; a value that rounds
// to zero switches to the zero section when the format has one. Returns the section's start.
std::size_t RoundForSection(NumberBuffer& n, std::string_view f, CustomSection& layout) {
    // A missing negative or zero section gives 0 here, and the start returned tells the writer
    // whether it must add the minus sign itself.
    std::size_t section = FindSection(f, n.isZero() ? 2 : (n.negative ? 1 : 0));
    while (true) {
        layout = ScanCustomSection(f, section);
        if (!n.isZero()) {
            n.scale += layout.scaleAdjust;
            // Scientific form keeps as many digits as there are placeholders. Otherwise the
            // integer digits all stay, plus one for each placeholder after the point: 1234.567 in
            // "0.00" rounds to 4 + 3 - 1 = 6 digits.
            n.Round(layout.scientific ? layout.digitCount : n.scale + layout.digitCount - layout.decimalPos);
            if (n.isZero()) {
                const std::size_t zeroSection = FindSection(f, 2);
                // -0.001 in "0.0;(0.0);zero" starts in the second section, rounds to zero and
                // moves to the third. The next pass finds a zero and returns, so the scale is not
                // adjusted twice.
                if (zeroSection != section) {
                    section = zeroSection;
                    continue;
                }
            }
        } else {
            // A zero may arrive with a sign or a scale of its own; neither may affect the layout.
            n.negative = false;
            n.scale = 0;
        }
        return section;
    }
}

// Writes the rounded number through the section's placeholders and literals.
void EmitCustomSection(std::string& out, const NumberBuffer& n, std::string_view f, std::size_t section,
                       const CustomSection& layout, const NumberFormatInfo& nfi) {
    const int digitCount = layout.digitCount;
    const int decimalPos = layout.decimalPos;
    int firstDigit = layout.firstDigit;
    int lastDigit = layout.lastDigit;
    bool scientific = layout.scientific;
    const bool thousandSeps = layout.thousandSeps;
    // Both limits are turned into positions counted from the point, on the same count as digPos: 1
    // is the units place, 0 the first decimal, -1 the second. For "0.00" firstDigit becomes 1 and
    // lastDigit -2, so the units place and two decimals are always filled.
    firstDigit = firstDigit < decimalPos ? decimalPos - firstDigit : 0;
    lastDigit = lastDigit > decimalPos ? decimalPos - lastDigit : 0;
    int digPos = 0;
    int adjust = 0;
    if (scientific) {
        digPos = decimalPos;
    } else {
        // `adjust` is the surplus of integer digits over integer placeholders. For 1234 in "0.0"
        // it is 3; for 7 in "000" it is -2, and the first two placeholders have no digit of their
        // own.
        digPos = std::max(n.scale, decimalPos);
        adjust = n.scale - decimalPos;
    }
    // Group separators go after the digits whose remaining count is a boundary below this.
    const bool grouped = thousandSeps && !nfi.numberGroupSeparator.empty();
    // The number of integer digits that will be printed, forced zeros included. For 12 in "0,000"
    // it is 4, which allows the separator after the first zero and gives "0,012".
    const int groupedDigits = std::max(firstDigit, digPos + std::min(adjust, 0));
    const auto separatorAfter = [&](int position) {
        return grouped && position > 1 && position - 1 < groupedDigits &&
               IsGroupBoundary(position - 1, nfi.numberGroupSizes);
    };

    // A negative section of its own says how the sign looks, so the minus is added just when the
    // first section is used.
    if (n.negative && section == 0) out += nfi.negativeSign;
    bool decimalWritten = false;
    int di = 0;
    std::size_t src = section;
    while (src < f.size()) {
        char ch = f[src++];
        if (ch == ';') break;
        // Literals before the first placeholder are written first. The point also triggers this,
        // since a format such as ".0" has no integer placeholder; 12 then still gives "12.0".
        if (adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // More integer digits than placeholders: the first placeholder takes them all.
            while (adjust > 0) {
                out += di < n.count ? n.digits[di++] : '0';
                if (separatorAfter(digPos)) out += nfi.numberGroupSeparator;
                --digPos;
                --adjust;
            }
        }
        switch (ch) {
            case '#':
            case '0': {
                char c = 0;
                // This placeholder lies left of the first digit, so it takes none and shows '0'
                // only at or right of the first '0' in the format. That holds past the point too:
                // 0.05 in "#.##" gives ".05".
                if (adjust < 0) {
                    ++adjust;
                    c = digPos <= firstDigit ? '0' : 0;
                } else {
                    // When the digits run out, zeros go on up to the last '0' of the format, and
                    // later '#' places stay empty.
                    c = di < n.count ? n.digits[di++] : (digPos > lastDigit ? '0' : 0);
                }
                if (c != 0) {
                    out += c;
                    if (separatorAfter(digPos)) out += nfi.numberGroupSeparator;
                }
                --digPos;
                break;
            }
            case '.':
                if (digPos != 0 || decimalWritten) break;
                // The point is written only if a decimal '0' requires it or digits remain, so 5 in
                // "0.##" gives "5" without a trailing point.
                if (lastDigit < 0 || (decimalPos < digitCount && di < n.count)) {
                    out += nfi.numberDecimalSeparator;
                    decimalWritten = true;
                }
                break;
            case '%':
                out += nfi.percentSymbol;
                break;
            case ',':
                break;
            case '\'':
            case '"':
                src = text::QuotedLiteral::Scan(f, src, ch, false, &out).end;
                break;
            case '\\':
                if (src < f.size()) out += f[src++];
                break;
            case 'E':
            case 'e': {
                // Covers an E that is plain text and one after the exponent has been written. Its
                // sign and zeros are copied here, or the zeros would be taken for digit
                // placeholders.
                if (!scientific) {
                    out += ch;
                    if (src < f.size() && (f[src] == '+' || f[src] == '-')) out += f[src++];
                    while (src < f.size() && f[src] == '0') out += f[src++];
                    break;
                }
                bool positiveSign = false;
                int minDigits = 0;
                // The shared loop below starts with an increment. Without a sign it skips the
                // first '0', which is counted here; with a sign it skips the sign. "E00" and
                // "E+00" both give two digits.
                if (src < f.size() && f[src] == '0') {
                    ++minDigits;
                } else if (src + 1 < f.size() && f[src] == '+' && f[src + 1] == '0') {
                    positiveSign = true;
                } else if (!(src + 1 < f.size() && f[src] == '-' && f[src + 1] == '0')) {
                    out += ch;
                    break;
                }
                while (++src < f.size() && f[src] == '0') ++minDigits;
                // The mantissa has decimalPos digits before the point, so the exponent drops by
                // that many: 1234 in "0.0E+0" has scale 4, one digit before the point, and gives
                // 1.2E+3.
                const int exponent = n.isZero() ? 0 : n.scale - decimalPos;
                AppendExponent(out, exponent, ch, std::min(minDigits, 10), positiveSign, nfi);
                // One exponent per section: a later E is copied as text.
                scientific = false;
                break;
            }
            default:
                if (IsPerMille(f, src - 1)) {
                    out += nfi.perMilleSymbol;
                    src += kPerMille.size() - 1;
                } else {
                    out += ch;
                }
                break;
        }
    }
}

void AppendCustom(std::string& out, NumberBuffer& n, std::string_view f, const NumberFormatInfo& nfi) {
    CustomSection layout;
    const std::size_t section = RoundForSection(n, f, layout);
    EmitCustomSection(out, n, f, section, layout, nfi);
}

void IntegerToNumber(std::uint64_t magnitude, bool negative, int precision, NumberBuffer& n) {
    n = NumberBuffer{};
    n.kind = NumberBuffer::Kind::Integer;
    n.precision = precision;
    // A magnitude of zero keeps the buffer empty, which is how it represents zero, and never
    // carries a sign.
    n.negative = negative && magnitude != 0;
    if (magnitude == 0) return;
    const char* end = std::to_chars(n.digits, n.digits + NumberBuffer::kCapacity, magnitude).ptr;
    n.count = static_cast<int>(end - n.digits);
    // to_chars writes no terminator. The 20 digits that a 64-bit value can need fit easily.
    n.digits[n.count] = '\0';
    // An integer has all its digits before the point: 120 is stored as "120" with scale 3, and its
    // trailing zero stays until a Round strips it.
    n.scale = n.count;
}

// `bits` is the value in two's complement of `width` bits, for X.
bool AppendInteger(std::string& out, std::uint64_t magnitude, bool negative, std::uint64_t bits,
                   int precision, std::string_view format, const NumberFormatInfo& nfi) {
    const Standard standard = ParseStandard(format);
    const char letter = Upper(standard.letter);
    // These forms need no rounding. The precision is a minimum digit count that leaves out the
    // sign, so -42 with "D5" gives -00042; for plain G it is below 1 and adds no zeros.
    if (letter == 'D' || (letter == 'G' && standard.precision < 1)) {
        if (negative) out += nfi.negativeSign;
        char buf[24];
        const char* end = std::to_chars(buf, buf + sizeof buf, magnitude).ptr;
        AppendZeros(out, standard.precision - static_cast<int>(end - buf));
        out.append(buf, static_cast<std::size_t>(end - buf));
        return true;
    }
    if (letter == 'X') {
        char buf[24];
        // Hex prints the bit pattern without a sign, so `bits` must already be cut to the type's
        // width by the caller. to_chars gives lower case, which the next step raises for 'X'
        // alone.
        char* end = std::to_chars(buf, buf + sizeof buf, bits, 16).ptr;
        if (standard.letter == 'X')
            for (char* p = buf; p < end; ++p) *p = Upper(*p);
        AppendZeros(out, standard.precision - static_cast<int>(end - buf));
        out.append(buf, static_cast<std::size_t>(end - buf));
        return true;
    }
    NumberBuffer n;
    IntegerToNumber(magnitude, negative, precision, n);
    if (standard.letter == 0) {
        AppendCustom(out, n, format, nfi);
        return true;
    }
    return AppendStandard(out, n, standard.letter, standard.precision, nfi);
}

template <class F>
bool AppendBinary(std::string& out, F value, std::string_view format, const NumberFormatInfo& nfi,
                  int shortDigits, int longDigits) {
    if (std::isnan(value)) {
        out += nfi.nanSymbol;
        return true;
    }
    if (std::isinf(value)) {
        out += value > 0 ? nfi.positiveInfinitySymbol : nfi.negativeInfinitySymbol;
        return true;
    }
    const Standard standard = ParseStandard(format);
    NumberBuffer n;
    if (standard.letter == 0) {
        BinaryToNumber(value, shortDigits, n);
        AppendCustom(out, n, format, nfi);
        return true;
    }
    const char letter = Upper(standard.letter);
    if (letter == 'R') {
        BinaryToNumber(value, shortDigits, n);
        // A float is read back directly as a float; going through double would round twice and
        // could give a different value.
        const F back = std::is_same_v<F, float> ? NumberToFloat(n) : static_cast<F>(NumberToDouble(n));
        // 0.1 survives in the short form. The double sum 0.1 + 0.2 reads back as 0.3 from 15
        // digits, which differs, so it is converted again and prints 0.30000000000000004.
        if (back != value) BinaryToNumber(value, longDigits, n);
        return AppendStandard(out, n, standard.letter == 'R' ? 'G' : 'g', -1, nfi);
    }
    if (letter == 'D' || letter == 'X') return false;
    // E shows one digit more than its precision, so "E15" already asks for 16 digits and needs the
    // long form, while "G15" does not.
    const bool longForm = (letter == 'G' && standard.precision > shortDigits) ||
                          (letter == 'E' && standard.precision >= shortDigits);
    BinaryToNumber(value, longForm ? longDigits : shortDigits, n);
    return AppendStandard(out, n, standard.letter, standard.precision, nfi);
}

// Restores `out` when the format was refused.
bool Checked(std::string& out, std::size_t size, bool ok) {
    if (!ok) out.resize(size);
    return ok;
}

std::uint64_t Magnitude(std::int64_t v) {
    // Negates in unsigned arithmetic, because the smallest int64 has no positive counterpart and
    // negating it as signed would overflow; here it gives 2^63.
    return v < 0 ? ~static_cast<std::uint64_t>(v) + 1 : static_cast<std::uint64_t>(v);
}

}  // namespace

bool AppendNumber(std::string& out, std::int32_t value, std::string_view format, const CultureInfo& culture) {
    // The length is taken in a statement of its own, before the append, as Checked must cut back
    // to the old end.
    const std::size_t size = out.size();
    return Checked(out, size,
                   AppendInteger(out, Magnitude(value), value < 0, static_cast<std::uint32_t>(value), 10,
                                 format, culture.numberFormat()));
}

bool AppendNumber(std::string& out, std::int64_t value, std::string_view format, const CultureInfo& culture) {
    const std::size_t size = out.size();
    return Checked(out, size,
                   AppendInteger(out, Magnitude(value), value < 0, static_cast<std::uint64_t>(value), 19,
                                 format, culture.numberFormat()));
}

bool AppendNumber(std::string& out, std::uint32_t value, std::string_view format,
                  const CultureInfo& culture) {
    const std::size_t size = out.size();
    return Checked(out, size, AppendInteger(out, value, false, value, 10, format, culture.numberFormat()));
}

bool AppendNumber(std::string& out, std::uint64_t value, std::string_view format,
                  const CultureInfo& culture) {
    const std::size_t size = out.size();
    return Checked(out, size, AppendInteger(out, value, false, value, 20, format, culture.numberFormat()));
}

bool AppendNumber(std::string& out, float value, std::string_view format, const CultureInfo& culture) {
    const std::size_t size = out.size();
    // Nine significant digits are enough to tell any two floats apart, as 17 are for doubles.
    return Checked(out, size, AppendBinary(out, value, format, culture.numberFormat(), 7, 9));
}

bool AppendNumber(std::string& out, double value, std::string_view format, const CultureInfo& culture) {
    const std::size_t size = out.size();
    return Checked(out, size, AppendBinary(out, value, format, culture.numberFormat(), 15, 17));
}

bool AppendNumber(std::string& out, const Decimal& value, std::string_view format,
                  const CultureInfo& culture) {
    const std::size_t size = out.size();
    const Standard standard = ParseStandard(format);
    NumberBuffer n;
    value.ToNumber(n);
    // A custom format cannot be refused, so this path needs no restore.
    if (standard.letter == 0) {
        AppendCustom(out, n, format, culture.numberFormat());
        return true;
    }
    return Checked(out, size,
                   AppendStandard(out, n, standard.letter, standard.precision, culture.numberFormat()));
}

}  // namespace engine::text
