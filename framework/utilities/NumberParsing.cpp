/*
 * Parses whole numbers and floats from text without regard to the system locale. Both parsers trim
 * whitespace, take an optional sign and demand that the rest be consumed entirely; the output is
 * written only on success, so a caller's default survives a failure. The float parser first
 * rewrites the text into the plain form that std::from_chars accepts, then handles results outside
 * the float range itself.
 */
#include "framework/utilities/NumberParsing.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace tolvanne {

namespace {

// The range from tab to carriage return also covers line feed, vertical tab and form feed.
bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

bool NumberParsing::TryParseInt32(std::string_view text, std::int32_t& value) {
    std::string_view s = Trim(text);
    bool negative = false;
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Rejects empty text as well as a lone sign.
    if (s.empty()) return false;
    std::int64_t v = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        v = v * 10 + (c - '0');
        // Checked after each digit, so v can't overflow however long the text is. The limit is one
        // above the maximum because -2147483648 has to pass here while its sign is still pending.
        if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return false;
    }
    if (negative) v = -v;
    // Turns away a positive 2147483648, which the check in the loop let through.
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

bool NumberParsing::TryParseSingle(std::string_view text, float& value) {
    std::string_view s = Trim(text);
    // Compared before the sign is removed, so "-NaN" is not accepted; the match is case-sensitive.
    if (s == "NaN") {
        value = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    bool negative = false;
    std::string_view body = s;
    if (!body.empty() && (body.front() == '-' || body.front() == '+')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    if (body == "Infinity") {
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }

    // digits[,digits...][.digits][(e|E)[sign]digits], at least one digit in the mantissa
    std::string plain;
    plain.reserve(body.size() + 1);
    // Only a minus is copied, since from_chars rejects a leading plus.
    if (negative) plain.push_back('-');
    std::size_t i = 0;
    bool mantissaDigit = false;
    // Commas are dropped wherever they follow a digit, with no check of group sizes: "1,234" and
    // "12,34" both become 1234. A leading comma ends the loop, and the text then fails for want of
    // a digit.
    while (i < body.size() && (IsDigit(body[i]) || (body[i] == ',' && mantissaDigit))) {
        if (body[i] != ',') {
            plain.push_back(body[i]);
            mantissaDigit = true;
        }
        ++i;
    }
    if (i < body.size() && body[i] == '.') {
        plain.push_back('.');
        ++i;
        while (i < body.size() && IsDigit(body[i])) {
            plain.push_back(body[i++]);
            mantissaDigit = true;
        }
    }
    // Accepts "5." and ".5" but not a lone point.
    if (!mantissaDigit) return false;
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        plain.push_back('e');
        ++i;
        // Unlike the leading sign, a plus is valid for from_chars in the exponent.
        if (i < body.size() && (body[i] == '-' || body[i] == '+')) plain.push_back(body[i++]);
        bool expDigit = false;
        while (i < body.size() && IsDigit(body[i])) {
            plain.push_back(body[i++]);
            expDigit = true;
        }
        if (!expDigit) return false;
    }
    // Catches leftovers such as a unit, a second point or a comma after the point.
    if (i != body.size()) return false;

    float f = 0;
    const auto [ptr, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), f);
    // On a range error ptr still lies past the whole number, so this test can come first.
    if (ptr != plain.data() + plain.size()) return false;
    if (ec == std::errc::result_out_of_range) {
        // Beyond the float range: infinity on overflow, the nearest tiny value on underflow.
        double d = 0;
        // from_chars leaves f unset on a range error, so a double tells the cases apart: "1e39"
        // exceeds the float maximum and becomes infinity, while "1e-50" narrows to 0. If the
        // double fails too, the exponent's sign decides: "1e400" gives infinity and "-1e-400"
        // gives negative zero.
        const auto [dptr, dec] = std::from_chars(plain.data(), plain.data() + plain.size(), d);
        const float inf = std::numeric_limits<float>::infinity();
        if (dec == std::errc() && dptr == plain.data() + plain.size())
            f = std::fabs(d) > std::numeric_limits<float>::max() ? (negative ? -inf : inf) : static_cast<float>(d);
        else
            f = plain.find("e-") != std::string::npos ? (negative ? -0.0f : 0.0f) : (negative ? -inf : inf);
    } else if (ec != std::errc()) {
        return false;
    }
    value = f;
    return true;
}

}  // namespace tolvanne
