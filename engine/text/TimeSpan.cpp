/*
 * Builds, adds, formats and parses time spans held as one signed 64-bit tick count. Construction
 * and arithmetic saturate at MinValue and MaxValue instead of wrapping. Formatting first splits
 * the ticks into a sign and non-negative parts, which the standard letters and the custom formats
 * then print. Parsing collects digit fields with their separators, decides from the separators
 * alone what each field means, and only then checks ranges and adds up the ticks.
 */
#include "engine/text/TimeSpan.h"

#include <charconv>
#include <cmath>
#include <initializer_list>
#include <limits>

#include "engine/text/CharClass.h"
#include "engine/text/FormatLiteral.h"

namespace engine {
namespace {

using text::IsDigit;
using text::IsWhite;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr int kMaxFractionDigits = 7;

// Addition overflows only when both operands have the same sign, so the sign of b tells which end
// was passed.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t r = 0;
    if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
    return r;
}

// The runtime's interval rule: value x milliseconds per unit, rounded to a whole millisecond.
TimeSpan Interval(double value, double millisecondsPerUnit) {
    if (std::isnan(value)) return TimeSpan::Zero();
    // The cast below cuts towards zero, so adding a half away from zero first rounds halves
    // outward: 1.5 ms becomes 2.0 and gives 2, and -1.5 gives -2.
    const double millis = value * millisecondsPerUnit + (value >= 0 ? 0.5 : -0.5);
    constexpr double kLimit = static_cast<double>(kMax / TimeSpan::kTicksPerMillisecond);
    // Both limits must be tested before the cast, as converting a double outside the int64 range
    // is undefined. Infinities end here too.
    if (millis >= kLimit) return TimeSpan::MaxValue();
    if (millis <= -kLimit) return TimeSpan::MinValue();
    return TimeSpan(static_cast<std::int64_t>(millis) * TimeSpan::kTicksPerMillisecond);
}

// Parts need not be in their usual ranges or share a sign: 1 hour and -30 minutes give 30 minutes.
TimeSpan FromParts(std::int64_t days, std::int64_t hours, std::int64_t minutes, std::int64_t seconds,
                   std::int64_t milliseconds) {
    // No overflow before the tick multiplication: every part is a 32-bit value.
    const std::int64_t totalMs =
        ((days * 3600 * 24 + hours * 3600 + minutes * 60 + seconds) * 1000) + milliseconds;
    std::int64_t ticks = 0;
    if (__builtin_mul_overflow(totalMs, TimeSpan::kTicksPerMillisecond, &ticks))
        return totalMs > 0 ? TimeSpan::MaxValue() : TimeSpan::MinValue();
    return TimeSpan(ticks);
}

// `width` is a minimum: 7 at width 2 gives "07", while 123 at width 2 stays "123". Zeros go in
// front of the converted text, so a negative value would get them before its minus; callers pass
// the non-negative parts from Split.
void AppendPadded(std::string& out, std::int64_t value, int width) {
    char buf[24];
    const char* end = std::to_chars(buf, buf + sizeof buf, value).ptr;
    for (int n = static_cast<int>(end - buf); n < width; ++n) out += '0';
    out.append(buf, static_cast<std::size_t>(end - buf));
}

// The magnitude of a span split as the formats show it.
struct Parts {
    bool negative;
    std::int64_t days;
    int hours, minutes, seconds;
    std::int64_t fraction;  // ticks within the second
};

Parts Split(std::int64_t ticks) {
    // Divides first and negates afterwards. For negative ticks both quotient and remainder are
    // zero or negative and small enough to negate, whereas negating the lowest tick count itself
    // would overflow.
    std::int64_t days = ticks / TimeSpan::kTicksPerDay;
    std::int64_t time = ticks % TimeSpan::kTicksPerDay;
    if (ticks < 0) {
        days = -days;
        time = -time;
    }
    return {ticks < 0,
            days,
            static_cast<int>(time / TimeSpan::kTicksPerHour % 24),
            static_cast<int>(time / TimeSpan::kTicksPerMinute % 60),
            static_cast<int>(time / TimeSpan::kTicksPerSecond % 60),
            time % TimeSpan::kTicksPerSecond};
}

std::int64_t Pow10(int n) {
    std::int64_t r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

// `digits` leading digits of the 7-digit fraction; `trim` drops trailing zeros (F).
void AppendFraction(std::string& out, std::int64_t fraction, int digits, bool trim) {
    std::int64_t value = fraction / Pow10(kMaxFractionDigits - digits);
    if (trim) {
        while (digits > 0 && value % 10 == 0) {
            value /= 10;
            --digits;
        }
        // A fraction trimmed to nothing writes nothing, not even a zero.
        if (digits == 0) return;
    }
    AppendPadded(out, value, digits);
}

// Length of the run of one repeated character at `pos`, which must lie inside `f`.
int TokenLength(std::string_view f, std::size_t pos) {
    std::size_t end = pos + 1;
    while (end < f.size() && f[end] == f[pos]) ++end;
    return static_cast<int>(end - pos);
}

// Walks the format token by token; the run length of a letter sets the padding. The sign is not
// printed, so minus one hour with "hh" gives "01". On false, `out` may already hold part of the
// result, and AppendTo cuts that off.
bool AppendCustom(std::string& out, const Parts& p, std::string_view f) {
    std::size_t i = 0;
    while (i < f.size()) {
        const char ch = f[i];
        int length = 1;
        switch (ch) {
            case 'h':
                length = TokenLength(f, i);
                if (length > 2) return false;
                AppendPadded(out, p.hours, length);
                break;
            case 'm':
                length = TokenLength(f, i);
                if (length > 2) return false;
                AppendPadded(out, p.minutes, length);
                break;
            case 's':
                length = TokenLength(f, i);
                if (length > 2) return false;
                AppendPadded(out, p.seconds, length);
                break;
            case 'f':
            case 'F':
                length = TokenLength(f, i);
                if (length > kMaxFractionDigits) return false;
                AppendFraction(out, p.fraction, length, ch == 'F');
                break;
            case 'd':
                length = TokenLength(f, i);
                // Eight digits are enough for the largest day count a span can have, 10675199.
                if (length > 8) return false;
                AppendPadded(out, p.days, length);
                break;
            case '\'':
            case '"':
            case '%':  // "%d": one format character standing alone
            case '\\': {
                const text::FormatLiteral literal = text::FormatLiteral::Read(f, i, false, out);
                if (literal.kind == text::FormatLiteral::Kind::Invalid) return false;
                // The single format character is run as a small format of its own on the same
                // parts, so it follows the same rules as in the main loop.
                if (literal.kind == text::FormatLiteral::Kind::Single &&
                    !AppendCustom(out, p, literal.single))
                    return false;
                length = static_cast<int>(literal.length);
                break;
            }
            default:
                return false;  // literals must be quoted or escaped
        }
        i += static_cast<std::size_t>(length);
    }
    return true;
}

}  // namespace

TimeSpan::TimeSpan(int hours, int minutes, int seconds)
    : TimeSpan(FromParts(0, hours, minutes, seconds, 0)) {}

TimeSpan::TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds)
    : TimeSpan(FromParts(days, hours, minutes, seconds, milliseconds)) {}

TimeSpan TimeSpan::FromDays(double days) {
    return Interval(days, 86'400'000.0);
}
TimeSpan TimeSpan::FromHours(double hours) {
    return Interval(hours, 3'600'000.0);
}
TimeSpan TimeSpan::FromMinutes(double minutes) {
    return Interval(minutes, 60'000.0);
}
TimeSpan TimeSpan::FromSeconds(double seconds) {
    return Interval(seconds, 1000.0);
}
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) {
    return Interval(milliseconds, 1.0);
}

TimeSpan TimeSpan::Duration() const {
    return ticks_ < 0 ? Negate() : *this;
}

TimeSpan TimeSpan::Negate() const {
    // The lowest value has no positive counterpart and becomes the highest, one tick short, so
    // negating it twice does not bring it back.
    return TimeSpan(ticks_ == kMin ? kMax : -ticks_);
}

TimeSpan TimeSpan::operator+(TimeSpan other) const {
    return TimeSpan(SaturatingAdd(ticks_, other.ticks_));
}

TimeSpan TimeSpan::operator-(TimeSpan other) const {
    std::int64_t r = 0;
    // Subtraction overflows upward only when the subtrahend is negative. It is not done by adding
    // the negated span, because Negate saturates: minus one tick less MinValue is exactly
    // MaxValue, and that way would come out one tick low.
    if (__builtin_sub_overflow(ticks_, other.ticks_, &r)) return other.ticks_ < 0 ? MaxValue() : MinValue();
    return TimeSpan(r);
}

bool TimeSpan::AppendTo(std::string& out, std::string_view format, const CultureInfo& culture) const {
    const Parts p = Split(ticks_);
    const std::size_t size = out.size();
    // One character names a standard format, an empty format means "c", and '\0' marks the longer
    // ones as custom.
    const char letter = format.size() == 1 ? format[0] : (format.empty() ? 'c' : '\0');
    switch (letter) {
        // Does not depend on the culture: 1 day 2:03:04 and a half second gives
        // "1.02:03:04.5000000". Days and fraction appear only when they are not zero.
        case 'c':
        case 't':
        case 'T':
            if (p.negative) out += '-';
            if (p.days != 0) {
                AppendPadded(out, p.days, 1);
                out += '.';
            }
            AppendPadded(out, p.hours, 2);
            out += ':';
            AppendPadded(out, p.minutes, 2);
            out += ':';
            AppendPadded(out, p.seconds, 2);
            if (p.fraction != 0) {
                out += '.';
                AppendPadded(out, p.fraction, kMaxFractionDigits);
            }
            return true;
        case 'g':
        case 'G': {
            // "G" prints every part at fixed width, "g" the shortest form. With a point as decimal
            // separator the same span gives "1:02:03:04.5000000" and "1:2:03:04.5".
            const bool full = letter == 'G';
            if (p.negative) out += culture.numberFormat().negativeSign;
            if (full || p.days != 0) {
                AppendPadded(out, p.days, 1);
                out += ':';
            }
            AppendPadded(out, p.hours, full ? 2 : 1);
            out += ':';
            AppendPadded(out, p.minutes, 2);
            out += ':';
            AppendPadded(out, p.seconds, 2);
            // For "g" the nonzero test comes before the separator, so trimming leaves at least one
            // digit after it.
            if (full || p.fraction != 0) {
                out += culture.numberFormat().numberDecimalSeparator;
                AppendFraction(out, p.fraction, kMaxFractionDigits, !full);
            }
            return true;
        }
        case '\0':
            if (AppendCustom(out, p, format)) return true;
            // Removes the partial output, so a refused format leaves the caller's text as it was.
            out.resize(size);
            return false;
        default:
            return false;  // any other single letter is no format of a span
    }
}

std::string TimeSpan::ToString(std::string_view format, const CultureInfo& culture) const {
    std::string out;
    // A format such as "h:mm" is refused for its unquoted colon; `out` is then still empty and
    // "c", which cannot fail, fills it.
    if (!AppendTo(out, format, culture)) AppendTo(out, "c", culture);
    return out;
}

std::optional<TimeSpan> TimeSpan::TryParse(std::string_view text, const CultureInfo& culture) {
    while (!text.empty() && IsWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsWhite(text.back())) text.remove_suffix(1);
    const std::string_view negativeSign = culture.numberFormat().negativeSign;
    bool negative = false;
    // The plain minus is accepted in every culture, as "c" writes it; the culture's own sign
    // covers what "g" and "G" write.
    if (text.starts_with('-')) {
        negative = true;
        text.remove_prefix(1);
    } else if (!negativeSign.empty() && text.starts_with(negativeSign)) {
        negative = true;
        text.remove_prefix(negativeSign.size());
    }
    const std::string_view decimalSeparator = culture.numberFormat().numberDecimalSeparator;

    // Numbers with the separator that came before each: ':' '.' or 'f' (fraction).
    struct Field {
        // '\0' for the first field, ':' or '.' for the others.
        char before;
        std::int64_t value;
        // Digits as written, leading zeros included; the fraction needs them to tell .5 from .05.
        int digits;
    };
    Field fields[6];
    int count = 0;
    std::size_t i = 0;
    char before = '\0';
    while (true) {
        // Each turn must find a digit, which refuses empty text, doubled separators and one at the
        // end. The count test also guards the array; the longest valid form has five fields.
        if (count == 6 || i >= text.size() || !IsDigit(text[i])) return std::nullopt;
        Field field{before, 0, 0};
        for (; i < text.size() && IsDigit(text[i]); ++i) {
            // Ten digits keep the value far inside int64; the real ranges are checked once the
            // fields have their meaning.
            if (++field.digits > 10) return std::nullopt;
            field.value = field.value * 10 + (text[i] - '0');
        }
        fields[count++] = field;
        if (i == text.size()) break;
        if (text[i] == ':' || text[i] == '.') {
            before = text[i++];
        } else if (!decimalSeparator.empty() && text.substr(i).starts_with(decimalSeparator)) {
            // Stored as '.', so the shapes below need only one spelling whatever the culture's
            // separator is.
            before = '.';
            i += decimalSeparator.size();
        } else {
            return std::nullopt;
        }
    }

    // Which field is which, by the separators: "d", "h:m", "h:m:s", "d.h:m", "d.h:m:s", "d:h:m:s",
    // each of the forms with seconds optionally followed by ".fraction".
    std::string shape;
    // "1.02:03:04.5" gives the shape ".::.". A lone number has an empty shape and means days.
    for (int k = 1; k < count; ++k) shape += fields[k].before;
    std::int64_t d = 0, h = 0, m = 0, s = 0, fraction = 0;
    // Hands consecutive fields to the targets in order. A trailing fraction is left over and
    // handled apart, as it must be scaled by its digit count.
    const auto take = [&](std::initializer_list<std::int64_t*> targets, int first) {
        int k = first;
        for (std::int64_t* t : targets) *t = fields[k++].value;
    };
    bool hasFraction = false;
    if (shape.empty()) {
        d = fields[0].value;
    } else if (shape == ":") {
        take({&h, &m}, 0);
    } else if (shape == "::" || shape == "::.") {
        take({&h, &m, &s}, 0);
        hasFraction = shape.size() == 3;
    } else if (shape == ".:") {
        take({&d, &h, &m}, 0);
    } else if (shape == ".::" || shape == ".::.") {
        take({&d, &h, &m, &s}, 0);
        hasFraction = shape.size() == 4;
    } else if (shape == ":::" || shape == ":::.") {
        take({&d, &h, &m, &s}, 0);
        hasFraction = shape.size() == 4;
    } else {
        return std::nullopt;
    }
    if (hasFraction) {
        const Field& f = fields[count - 1];
        // More than seven digits are refused, not rounded. Shorter ones are scaled up to ticks:
        // ".5" becomes 5000000 and ".05" becomes 500000.
        if (f.digits > kMaxFractionDigits) return std::nullopt;
        fraction = f.value * Pow10(kMaxFractionDigits - f.digits);
    }
    // Parts do not carry over: "24:00" fails while "1.00:00" is valid. The day limit also keeps
    // the product with kTicksPerDay inside int64; on the last day the other parts can still push
    // the sum past it, which the limit test below catches.
    if (h > 23 || m > 59 || s > 59 || d > 10'675'199) return std::nullopt;
    // In unsigned ticks, so that MinValue (one tick more than MaxValue) reads back.
    const std::uint64_t magnitude =
        static_cast<std::uint64_t>(d * kTicksPerDay) +
        static_cast<std::uint64_t>(h * kTicksPerHour + m * kTicksPerMinute + s * kTicksPerSecond + fraction);
    const std::uint64_t limit = static_cast<std::uint64_t>(kMax) + (negative ? 1 : 0);
    if (magnitude > limit) return std::nullopt;
    // Negates by complement in unsigned arithmetic, so the magnitude one above kMax turns into
    // kMin without a signed overflow.
    return TimeSpan(negative ? static_cast<std::int64_t>(~magnitude + 1)
                             : static_cast<std::int64_t>(magnitude));
}

}  // namespace engine
