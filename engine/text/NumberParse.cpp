/*
 * Turns culture-formatted text into integers, floating-point values and Decimals, with nullopt
 * when the text is not one number or the value does not fit. The integer and floating-point entry
 * points pick a type and styles for the templates ParseInteger and ParseBinary; these and
 * TryParseDecimal let NumberScanner fill a NumberBuffer and then convert it. The buffer reads as
 * 0.DIGITS times ten to the scale, so 12.5 is digits 125 with scale 2. The scanner's parts share
 * one position and one set of state bits, so they must run in the order Scan calls them.
 * Hexadecimal text goes through ParseHex instead.
 */
#include "engine/text/NumberParse.h"

#include <cmath>
#include <limits>

#include "engine/text/CharClass.h"
#include "engine/text/NumberBuffer.h"

namespace engine::text {
namespace {

constexpr std::string_view kNoBreakSpace = "\u00A0";
constexpr std::string_view kNarrowNoBreakSpace = "\u202F";

// Changes ASCII letters alone and ignores the locale, so the bytes of multi-byte characters in a
// culture's symbol pass through and must match exactly.
char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Length of `value` found at text[pos]; 0 when it is not there or empty. A no-break space in the
// culture's text also matches a plain blank (people type blanks for French and Russian groups).
std::size_t Match(std::string_view text, std::size_t pos, std::string_view value) {
    std::size_t p = pos;
    std::size_t v = 0;
    while (v < value.size()) {
        const std::string_view rest = value.substr(v);
        const std::size_t space = rest.starts_with(kNoBreakSpace)         ? kNoBreakSpace.size()
                                  : rest.starts_with(kNarrowNoBreakSpace) ? kNarrowNoBreakSpace.size()
                                                                          : 0;
        // One byte of text stands for the whole multi-byte space in `value`, so p and v advance by
        // different amounts. That is why the result is the length in the text: a blank typed for a
        // narrow no-break space gives 1, not the 3 bytes of its UTF-8 form. A real no-break space
        // in the text goes to the byte comparison below.
        if (space != 0 && p < text.size() && text[p] == ' ') {
            ++p;
            v += space;
            continue;
        }
        if (p >= text.size() || text[p] != value[v]) return 0;
        ++p;
        ++v;
    }
    return p - pos;
}

// The runtime's number grammar: [ws][sign|(][currency] digits[group digits][.digits][e[sign]digits]
// [ws][sign|)][currency][ws], each part as the styles allow. `keepZeros` keeps trailing zeros
// of the digits (for Decimal places). One pass, part by part, over the text.
struct NumberScanner {
    // The views and the `nfi` reference point at the caller's data, which must outlive the
    // scanner. Position and state are not reset by Scan, so a scanner serves for one scan.
    NumberScanner(std::string_view text, NumberStyles styles, const NumberFormatInfo& nfi, bool keepZeros,
                  NumberBuffer& n)
        : text(text),
          styles(styles),
          nfi(nfi),
          keepZeros(keepZeros),
          n(n),
          parsingCurrency(styles & NumberStyles::AllowCurrencySymbol),
          currency(parsingCurrency ? nfi.currencySymbol : std::string_view{}),
          decimalSeparator(parsingCurrency ? nfi.currencyDecimalSeparator : nfi.numberDecimalSeparator),
          groupSeparator(parsingCurrency ? nfi.currencyGroupSeparator : nfi.numberGroupSeparator) {}

    bool Scan() {
        // Drops whatever the caller left in the buffer, so fields such as `kind` have to be set
        // after the scan.
        n = NumberBuffer{};
        ScanLeading();
        if (!ScanDigits()) return false;
        ScanExponent();
        ScanTrailing();
        // The closing parenthesis clears kParens in ScanTrailing; a bit still set means an
        // unclosed "(5".
        if (state & kParens) return false;
        // Every digit was zero. Without keepZeros the scale returns to 0, which also undoes the
        // exponent of "0e5"; with it, "0.00" keeps scale -2 and so its two places. The minus is
        // dropped for "-0" but kept for "-0.0".
        if (!(state & kNonZero)) {
            if (!keepZeros) n.scale = 0;
            if (!(state & kDecimal)) n.negative = false;
        }
        // The parts just stop at what they cannot take, so leftover text shows up here as a
        // failure.
        return p == text.size();
    }

    // kSign is set by a sign or an opening parenthesis and rules out a second of either. kParens
    // means one is still open. kCurrency records a symbol before the digits only.
    static constexpr int kSign = 1, kParens = 2, kDigits = 4, kNonZero = 8, kDecimal = 16, kCurrency = 32;

    // Gives '\0' past the end, so the parts can test the next character without a bounds check of
    // their own.
    char at(std::size_t i) const { return i < text.size() ? text[i] : '\0'; }
    // Sets n.negative as a side effect of a match, so callers test the style and kSign first. An
    // empty sign symbol has match length 0 and is never taken.
    bool matchSign(std::size_t p, std::size_t& length) {
        if ((length = Match(text, p, nfi.positiveSign)) != 0) return true;
        if ((length = Match(text, p, nfi.negativeSign)) != 0) {
            n.negative = true;
            return true;
        }
        return false;
    }

    // Blanks, a sign or an opening parenthesis, and the currency symbol before the digits.
    void ScanLeading() {
        // Sign and currency symbol may come in either order, each once. In "(-5)" the parenthesis
        // has already set kSign, so the loop stops at the minus and ScanDigits then finds no
        // digit.
        while (true) {
            const char ch = at(p);
            // A blank after a sign only when a currency symbol came first or the culture writes "- n".
            const bool skipWhite =
                IsWhite(ch) && (styles & NumberStyles::AllowLeadingWhite) &&
                (!(state & kSign) || (state & kCurrency) || nfi.numberNegativePattern == 2);
            if (skipWhite) {
                ++p;
            } else if ((styles & NumberStyles::AllowLeadingSign) && !(state & kSign) && matchSign(p, m)) {
                state |= kSign;
                p += m;
            } else if (ch == '(' && (styles & NumberStyles::AllowParentheses) && !(state & kSign)) {
                state |= kSign | kParens;
                n.negative = true;
                ++p;
            } else if (!currency.empty() && (m = Match(text, p, currency)) != 0) {
                state |= kCurrency;
                currency = {};
                p += m;
            } else {
                break;
            }
        }
    }

    // The digits with their decimal point and group separators; false when there are none.
    bool ScanDigits() {
        int stored = 0;
        int significant = 0;
        bool dropped = false;
        while (true) {
            const char ch = at(p);
            if (IsDigit(ch)) {
                state |= kDigits;
                // Leading zeros are not stored; after the decimal point they lower the scale
                // instead. "0.05" therefore ends as digit 5 with scale -1, which is 0.5 times a
                // tenth.
                if (ch != '0' || (state & kNonZero)) {
                    if (stored < NumberBuffer::kCapacity - 1) {
                        n.digits[stored++] = ch;
                        if (ch != '0' || keepZeros) significant = stored;
                    } else if (ch != '0') {
                        dropped = true;
                    }
                    // Counts integer digits even when the buffer is full, so the size of a very
                    // long number stays right although its last digits are not stored.
                    if (!(state & kDecimal)) ++n.scale;
                    state |= kNonZero;
                } else if (state & kDecimal) {
                    --n.scale;
                }
                ++p;
            } else if ((styles & NumberStyles::AllowDecimalPoint) && !(state & kDecimal) &&
                       ((m = Match(text, p, decimalSeparator)) != 0 ||
                        (parsingCurrency && !(state & kCurrency) &&
                         (m = Match(text, p, nfi.numberDecimalSeparator)) != 0))) {
                // The decimal separator is tried before the group separator, so it wins if a
                // culture uses one symbol for both. A currency parse also takes the plain number
                // separators as long as no currency symbol came before the digits.
                state |= kDecimal;
                p += m;
            } else if ((styles & NumberStyles::AllowThousands) && (state & kDigits) && !(state & kDecimal) &&
                       ((m = Match(text, p, groupSeparator)) != 0 ||
                        (parsingCurrency && !(state & kCurrency) &&
                         (m = Match(text, p, nfi.numberGroupSeparator)) != 0))) {
                // Group sizes are not checked: with a comma as separator, "1,2,3" reads as 123.
                p += m;
            } else {
                break;
            }
        }
        // Ending at the last significant digit cuts trailing zeros: "1200" becomes digits 12 with
        // scale 4, and the scale still stands for the zeros. With keepZeros "1.50" stays 150 with
        // scale 1, so count minus scale gives its two places.
        n.count = significant;
        if (dropped && n.count == NumberBuffer::kCapacity - 1)
            n.digits[n.count++] = '1';  // keeps rounding honest
        n.digits[n.count] = '\0';
        return (state & kDigits) != 0;
    }

    // An exponent, when the styles allow one; "e" without digits is left for the trailing part.
    void ScanExponent() {
        if ((at(p) == 'E' || at(p) == 'e') && (styles & NumberStyles::AllowExponent)) {
            // q looks ahead while p stays on the "e", so nothing is consumed unless a digit
            // follows. The sign goes through Match, since matchSign would make the number itself
            // negative.
            std::size_t q = p + 1;
            bool negativeExponent = false;
            if ((m = Match(text, q, nfi.positiveSign)) != 0) {
                q += m;
            } else if ((m = Match(text, q, nfi.negativeSign)) != 0) {
                q += m;
                negativeExponent = true;
            }
            if (IsDigit(at(q))) {
                int exponent = 0;
                // The value stops growing once it is past 1000, so a long run of digits cannot
                // overflow the int, yet each digit is still consumed.
                for (; IsDigit(at(q)); ++q)
                    if (exponent <= 1000) exponent = exponent * 10 + (at(q) - '0');
                if (exponent > 1000) exponent = 9999;
                // Moves the decimal point only: "1.5e3" has digits 15 and scale 1, which becomes
                // 4, giving 1500.
                n.scale += negativeExponent ? -exponent : exponent;
                p = q;
            }
        }
    }

    // Blanks, a sign or the closing parenthesis, and the currency symbol after the digits.
    void ScanTrailing() {
        // kSign carries over from the leading part, so "-5-" stops at the second minus and fails.
        // It also stays set after a closing parenthesis, which keeps "(5)-" out.
        while (true) {
            const char ch = at(p);
            if (IsWhite(ch) && (styles & NumberStyles::AllowTrailingWhite)) {
                ++p;
            } else if ((styles & NumberStyles::AllowTrailingSign) && !(state & kSign) && matchSign(p, m)) {
                state |= kSign;
                p += m;
            } else if (ch == ')' && (state & kParens)) {
                state &= ~kParens;
                ++p;
            } else if (!currency.empty() && (m = Match(text, p, currency)) != 0) {
                currency = {};
                p += m;
            } else {
                break;
            }
        }
    }

    const std::string_view text;
    const NumberStyles styles;
    const NumberFormatInfo& nfi;
    const bool keepZeros;
    NumberBuffer& n;
    // Must stay declared before the currency symbol and the separators: members are initialized in
    // declaration order, and those three read it.
    const bool parsingCurrency;
    std::string_view currency;  // cleared once matched: the symbol is taken once
    const std::string_view decimalSeparator;
    const std::string_view groupSeparator;
    int state = 0;
    // Next unread byte; each part starts where the one before it stopped.
    std::size_t p = 0;
    // Length of the latest match, kept so that a condition can test a match and its branch can
    // step over it.
    std::size_t m = 0;
};

// Overwrites `n` even when it returns false, so the buffer is of use only after true.
bool ParseNumber(std::string_view text, NumberStyles styles, const NumberFormatInfo& nfi, bool keepZeros,
                 NumberBuffer& n) {
    return NumberScanner(text, styles, nfi, keepZeros, n).Scan();
}

int HexValue(char c) {
    if (IsDigit(c)) return c - '0';
    const char l = Lower(c);
    return l >= 'a' && l <= 'f' ? l - 'a' + 10 : -1;
}

// Hexadecimal digits with optional blanks around; the bits of a `bits`-wide value.
std::optional<std::uint64_t> ParseHex(std::string_view text, NumberStyles styles, int bits) {
    std::size_t p = 0;
    if (styles & NumberStyles::AllowLeadingWhite)
        while (p < text.size() && IsWhite(text[p])) ++p;
    const std::size_t start = p;
    std::uint64_t value = 0;
    int nibbles = 0;
    for (; p < text.size() && HexValue(text[p]) >= 0; ++p) {
        // Leading zeros do not count towards the width, so "0000000001" fits 32 bits. From the
        // first other digit on, each takes four bits: eight digits fill 32, and a ninth makes 36
        // and fails.
        if (value == 0 && HexValue(text[p]) == 0) continue;
        if (++nibbles * 4 > bits) return std::nullopt;
        value = value << 4 | static_cast<std::uint64_t>(HexValue(text[p]));
    }
    // Tells a lone "0", whose value is also 0, from text without any digit.
    if (p == start) return std::nullopt;
    if (styles & NumberStyles::AllowTrailingWhite)
        while (p < text.size() && IsWhite(text[p])) ++p;
    if (p != text.size()) return std::nullopt;
    return value;
}

template <class T>
std::optional<T> ParseInteger(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    // `digits` leaves out the sign bit, so a signed type gets it added: 31 + 1 for int32, the full
    // width for hexadecimal input.
    constexpr int kBits = std::numeric_limits<T>::digits + (std::numeric_limits<T>::is_signed ? 1 : 0);
    if (styles & NumberStyles::AllowHexSpecifier) {
        const auto bits = ParseHex(text, styles, kBits);
        if (!bits) return std::nullopt;
        // The digits are the bit pattern, not a magnitude: "FFFFFFFF" as int32 gives -1.
        return static_cast<T>(*bits);
    }
    NumberBuffer n;
    if (!ParseNumber(text, styles, culture.numberFormat(), false, n)) return std::nullopt;
    // More digits than the scale means a nonzero fraction: "1.5" has two digits and scale 1, while
    // "12.00" was cut to 12 with scale 2 and "1.5e1" has scale 2 and gives 15. The bound of 20 is
    // the digit count of the largest uint64.
    if (n.count > n.scale || n.scale > 20) {
        if (!n.isZero()) return std::nullopt;  // a fraction that is not all zeros, or far too large
    }
    std::uint64_t magnitude = 0;
    // Runs to the scale, not the digit count, to put back the zeros the scanner cut: digits 12
    // with scale 4 give 1200.
    for (int i = 0; i < n.scale; ++i) {
        const unsigned digit = i < n.count ? static_cast<unsigned>(n.digits[i] - '0') : 0u;
        // Tests before multiplying, because unsigned overflow would wrap unnoticed. With
        // 1844674407370955161 so far, a last digit of 5 passes and 6 fails.
        if (magnitude > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    if constexpr (std::numeric_limits<T>::is_signed) {
        using U = std::make_unsigned_t<T>;
        const std::uint64_t limit = static_cast<U>(std::numeric_limits<T>::max());
        if (n.negative) {
            // The negative side reaches one further than the positive: "-2147483648" is valid for
            // int32, "2147483648" is not.
            if (magnitude > limit + 1) return std::nullopt;
            // Negates in unsigned arithmetic, since the lowest value has no positive counterpart
            // in T to negate.
            return static_cast<T>(static_cast<U>(~magnitude + 1));
        }
        if (magnitude > limit) return std::nullopt;
        return static_cast<T>(magnitude);
    } else {
        // A minus is tolerated on zero, so "-0.0" gives 0 where the styles allow the point.
        if (n.negative && magnitude != 0) return std::nullopt;
        if (magnitude > std::numeric_limits<T>::max()) return std::nullopt;
        return static_cast<T>(magnitude);
    }
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsWhite(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsWhite(s.back())) s.remove_suffix(1);
    return s;
}

template <class F>
std::optional<F> ParseBinary(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    const NumberFormatInfo& nfi = culture.numberFormat();
    NumberBuffer n;
    if (ParseNumber(text, styles, nfi, false, n)) {
        // A float is converted straight from the digits; going through double would round twice
        // and could land on a neighbouring value.
        const F value = std::is_same_v<F, float> ? NumberToFloat(n) : static_cast<F>(NumberToDouble(n));
        // A number too large for F fails here and is not retried as a symbol.
        if (std::isinf(value)) return std::nullopt;
        return value;
    }
    // The symbols are tried only after the number grammar has failed, and blanks around them are
    // dropped whatever the styles say.
    const std::string_view t = Trim(text);
    if (EqualsIgnoreCase(t, nfi.nanSymbol)) return std::numeric_limits<F>::quiet_NaN();
    if (EqualsIgnoreCase(t, nfi.positiveInfinitySymbol)) return std::numeric_limits<F>::infinity();
    if (EqualsIgnoreCase(t, nfi.negativeInfinitySymbol)) return -std::numeric_limits<F>::infinity();
    // Accepts the infinity symbol with a separate plus in front, which a culture's own symbol need
    // not include.
    if (t.starts_with(nfi.positiveSign) &&
        EqualsIgnoreCase(t.substr(nfi.positiveSign.size()), nfi.positiveInfinitySymbol))
        return std::numeric_limits<F>::infinity();
    return std::nullopt;
}

// Used by the float and double overloads that take no styles.
constexpr NumberStyles kFloatDefault = NumberStyles::Float | NumberStyles::AllowThousands;

}  // namespace

std::optional<std::int32_t> TryParseInt32(std::string_view text, const CultureInfo& culture) {
    return ParseInteger<std::int32_t>(text, NumberStyles::Integer, culture);
}
std::optional<std::int32_t> TryParseInt32(std::string_view text, NumberStyles styles,
                                          const CultureInfo& culture) {
    return ParseInteger<std::int32_t>(text, styles, culture);
}
std::optional<std::int64_t> TryParseInt64(std::string_view text, const CultureInfo& culture) {
    return ParseInteger<std::int64_t>(text, NumberStyles::Integer, culture);
}
std::optional<std::int64_t> TryParseInt64(std::string_view text, NumberStyles styles,
                                          const CultureInfo& culture) {
    return ParseInteger<std::int64_t>(text, styles, culture);
}
std::optional<std::uint32_t> TryParseUInt32(std::string_view text, const CultureInfo& culture) {
    return ParseInteger<std::uint32_t>(text, NumberStyles::Integer, culture);
}
std::optional<std::uint32_t> TryParseUInt32(std::string_view text, NumberStyles styles,
                                            const CultureInfo& culture) {
    return ParseInteger<std::uint32_t>(text, styles, culture);
}
std::optional<std::uint64_t> TryParseUInt64(std::string_view text, const CultureInfo& culture) {
    return ParseInteger<std::uint64_t>(text, NumberStyles::Integer, culture);
}
std::optional<std::uint64_t> TryParseUInt64(std::string_view text, NumberStyles styles,
                                            const CultureInfo& culture) {
    return ParseInteger<std::uint64_t>(text, styles, culture);
}
std::optional<double> TryParseDouble(std::string_view text, const CultureInfo& culture) {
    return ParseBinary<double>(text, kFloatDefault, culture);
}
std::optional<double> TryParseDouble(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    return ParseBinary<double>(text, styles, culture);
}
std::optional<float> TryParseFloat(std::string_view text, const CultureInfo& culture) {
    return ParseBinary<float>(text, kFloatDefault, culture);
}
std::optional<float> TryParseFloat(std::string_view text, NumberStyles styles, const CultureInfo& culture) {
    return ParseBinary<float>(text, styles, culture);
}
std::optional<Decimal> TryParseDecimal(std::string_view text, const CultureInfo& culture) {
    return TryParseDecimal(text, NumberStyles::Number, culture);
}
std::optional<Decimal> TryParseDecimal(std::string_view text, NumberStyles styles,
                                       const CultureInfo& culture) {
    NumberBuffer n;
    if (!ParseNumber(text, styles, culture.numberFormat(), true, n)) return std::nullopt;
    // Set after ParseNumber, because the scan starts by resetting the whole buffer.
    n.kind = NumberBuffer::Kind::Decimal;
    return Decimal::FromNumber(n);
}

}  // namespace engine::text
