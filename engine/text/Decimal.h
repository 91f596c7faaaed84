#pragma once
#include <compare>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/text/CultureInfo.h"

namespace engine {

struct NumberBuffer;

// A decimal number as the runtime keeps it: a 96-bit unsigned mantissa, a sign and a scale of
// 0..28 decimal places. The scale is part of the value's text (1.50 stays "1.50") but not of
// its numeric value (1.50 == 1.5).
class Decimal {
public:
    static constexpr int kMaxScale = 28;

    constexpr Decimal() = default;
    template <std::integral T>
    requires(!std::same_as<T, bool>) constexpr Decimal(
        T value)  // NOLINT(google-explicit-constructor): integers convert losslessly
        : negative_(value < 0) {
        if constexpr (std::signed_integral<T>)
            lo_ = value < 0 ? ~static_cast<std::uint64_t>(value) + 1 : static_cast<std::uint64_t>(value);
        else
            lo_ = value;
    }

    // Nothing when the mantissa does not fit 96 bits or the scale is outside 0..28.
    static std::optional<Decimal> FromParts(std::uint64_t low, std::uint32_t high, int scale, bool negative);
    // Rounded to 15 significant digits, trailing zeros dropped, as the runtime converts doubles;
    // nothing for NaN, infinities and magnitudes of 2^96 and more.
    static std::optional<Decimal> FromDouble(double value);
    // Invariant text: signs, thousands separators, a point and an exponent ("-1,012.50", "1e3");
    // text::TryParseDecimal takes cultures and styles.
    static std::optional<Decimal> Parse(std::string_view text);
    // From the digits of a parse or conversion; rounds beyond 28 places or 96 bits.
    static std::optional<Decimal> FromNumber(const NumberBuffer& number);

    std::uint64_t low64() const { return lo_; }
    std::uint32_t high32() const { return hi_; }
    int scale() const { return scale_; }
    bool isNegative() const { return negative_ && !isZero(); }
    bool isZero() const { return lo_ == 0 && hi_ == 0; }

    double ToDouble() const;
    // All digits with their scale for the formatter (trailing zeros kept).
    void ToNumber(NumberBuffer& number) const;

    Decimal operator-() const {
        Decimal d = *this;
        d.negative_ = !negative_;
        return d;
    }

    // A format the type does not take gives the "G" text; text::TryToString reports it instead.
    std::string ToString(std::string_view format = {},
                         const CultureInfo& culture = CultureInfo::Current()) const;

    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);
    friend bool operator==(const Decimal& a, const Decimal& b) { return (a <=> b) == 0; }

private:
    std::uint64_t lo_ = 0;
    std::uint32_t hi_ = 0;
    std::uint8_t scale_ = 0;
    bool negative_ = false;
};

}  // namespace engine
