#include "engine/text/Decimal.h"

#include <charconv>
#include <cstring>

#include "engine/text/NumberBuffer.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/NumberParse.h"

namespace engine {
namespace {

__extension__ typedef unsigned __int128 U128;

// Exclusive bound: a mantissa below it fits the 64 bits of lo_ plus the 32 bits of hi_.
constexpr U128 kMantissaLimit = static_cast<U128>(1) << 96;

// Rounds to `pos` digits away from zero but keeps the count of decimal places (count - scale),
// unlike NumberBuffer::Round, so that "1.50" keeps its zero.
void RoundKeepingPlaces(NumberBuffer& n, int pos) {
    if (pos >= n.count) return;
    // The cut lies before the first digit, so the value rounds to zero. With pos = scale +
    // kMaxScale the new scale is -kMaxScale, which leaves a zero with kMaxScale places.
    if (pos < 0) {
        n.scale -= pos;  // keeps count - scale
        pos = 0;
        n.count = 0;
        n.digits[0] = '\0';
        return;
    }
    const bool up = n.digits[pos] >= '5';
    n.count = pos;
    n.digits[pos] = '\0';
    if (!up) return;
    // Carries through trailing nines: 1.996 cut to three digits is "199", which becomes "200" and
    // reads 2.00.
    int i = pos;
    while (i > 0 && n.digits[i - 1] == '9') n.digits[--i] = '0';
    if (i > 0) {
        ++n.digits[i - 1];
        return;
    }
    // 99.9 -> 100.0: one more digit in front, same places after the point.
    n.digits[0] = '1';
    for (int k = 1; k <= pos; ++k) n.digits[k] = '0';
    n.count = pos + 1;
    n.digits[n.count] = '\0';
    ++n.scale;
}

}  // namespace

std::optional<Decimal> Decimal::FromParts(std::uint64_t low, std::uint32_t high, int scale, bool negative) {
    if (scale < 0 || scale > kMaxScale) return std::nullopt;
    Decimal d;
    d.lo_ = low;
    d.hi_ = high;
    d.scale_ = static_cast<std::uint8_t>(scale);
    d.negative_ = negative;
    return d;
}

// Fails only when the integer part needs more than 96 bits; surplus decimal places are rounded
// away.
std::optional<Decimal> Decimal::FromNumber(const NumberBuffer& number) {
    NumberBuffer n = number;
    int places = n.count - n.scale;
    if (places > kMaxScale) {
        RoundKeepingPlaces(n, n.scale + kMaxScale);
        places = n.count - n.scale;
    }
    while (true) {
        U128 mantissa = 0;
        bool fits = true;
        for (int i = 0; i < n.count && fits; ++i) {
            mantissa = mantissa * 10 + static_cast<unsigned>(n.digits[i] - '0');
            // Checked after each digit, so the mantissa is below 2^96 before the next
            // multiplication and cannot overflow 128 bits.
            fits = mantissa < kMantissaLimit;
        }
        for (int i = n.count; i < n.scale && fits; ++i) {  // integer zeros after the digits ("1e3")
            mantissa *= 10;
            fits = mantissa < kMantissaLimit;
        }
        if (fits) {
            Decimal d;
            d.lo_ = static_cast<std::uint64_t>(mantissa);
            d.hi_ = static_cast<std::uint32_t>(mantissa >> 64);
            d.scale_ = static_cast<std::uint8_t>(places > 0 ? places : 0);
            d.negative_ = number.negative && mantissa != 0;
            return d;
        }
        // Too many digits for 96 bits: give up a decimal place, or fail in the integer part.
        if (places <= 0) return std::nullopt;
        // Drops one place per pass, even when a carry adds a digit in front, so the loop ends once
        // the value fits or no places remain.
        RoundKeepingPlaces(n, n.count - 1);
        places = n.count - n.scale;
    }
}

std::optional<Decimal> Decimal::FromDouble(double value) {
    NumberBuffer n;
    if (!text::BinaryToNumber(value, 15, n)) return std::nullopt;
    if (n.isZero()) return Decimal{};
    // A scale of 30 means at least 1e29, beyond 2^96 (about 7.9e28). At 29 the value may still
    // fit, so FromNumber decides.
    if (n.scale > 29) return std::nullopt;
    const auto d = FromNumber(n);
    if (d && d->isZero()) return Decimal{};  // far below the last place: a plain zero
    return d;
}

std::optional<Decimal> Decimal::Parse(std::string_view text) {
    return text::TryParseDecimal(text, NumberStyles::Number | NumberStyles::AllowExponent,
                                 CultureInfo::Invariant());
}

void Decimal::ToNumber(NumberBuffer& number) const {
    number = NumberBuffer{};
    number.kind = NumberBuffer::Kind::Decimal;
    number.precision = 29;
    number.negative = isNegative();
    char* out = number.digits;
    // Zero has no digits; the negative scale keeps its places, so 0.00 gives count 0 and scale -2.
    if (isZero()) {
        number.count = 0;
        number.scale = -static_cast<int>(scale_);
        return;
    }
    const U128 mantissa = (static_cast<U128>(hi_) << 64) | lo_;
    constexpr std::uint64_t kTen19 = 10000000000000000000ull;
    // Splits at 10^19 because to_chars gets 64-bit values here; the upper part stays below 10^10.
    const std::uint64_t upper = static_cast<std::uint64_t>(mantissa / kTen19);
    const std::uint64_t lower = static_cast<std::uint64_t>(mantissa % kTen19);
    char* end = out;
    if (upper != 0) {
        end = std::to_chars(out, out + 20, upper).ptr;
        char tmp[20];
        char* t = std::to_chars(tmp, tmp + 20, lower).ptr;
        const int len = static_cast<int>(t - tmp);
        // The lower part needs its leading zeros: 10^19 + 5 splits into 1 and 5, and must give 1,
        // eighteen zeros, then 5.
        for (int i = len; i < 19; ++i) *end++ = '0';
        std::memcpy(end, tmp, static_cast<std::size_t>(len));
        end += len;
    } else {
        end = std::to_chars(out, out + 20, lower).ptr;
    }
    *end = '\0';
    number.count = static_cast<int>(end - out);
    number.scale = number.count - scale_;
}

double Decimal::ToDouble() const {
    NumberBuffer n;
    ToNumber(n);
    return text::NumberToDouble(n);
}

std::string Decimal::ToString(std::string_view format, const CultureInfo& culture) const {
    std::string out;
    if (!text::AppendNumber(out, *this, format, culture)) text::AppendNumber(out, *this, {}, culture);
    return out;
}

std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const bool an = a.isNegative();
    const bool bn = b.isNegative();
    if (an != bn) return an ? std::strong_ordering::less : std::strong_ordering::greater;
    NumberBuffer x;
    NumberBuffer y;
    a.ToNumber(x);
    b.ToNumber(y);
    // Makes 1.5 and 1.50 equal: both become "15" with scale 1.
    x.StripTrailingZeros();
    y.StripTrailingZeros();
    std::strong_ordering magnitude = std::strong_ordering::equal;
    if (x.isZero() || y.isZero()) {
        magnitude = x.count <=> y.count;  // a zero is below anything else
    } else if (x.scale != y.scale) {
        magnitude = x.scale <=> y.scale;
    } else {
        const int c = std::strcmp(x.digits, y.digits);  // same point position: digit strings order
        magnitude = c <=> 0;
    }
    // Between negatives the larger magnitude is the smaller number, so the order is reversed.
    if (an) return 0 <=> magnitude;
    return magnitude;
}

}  // namespace engine
