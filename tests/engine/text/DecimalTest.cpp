/*
 * Checks how decimals are built from text, integers, doubles and raw parts, how many decimal
 * places they keep, and how they compare. Parsing and the conversions from doubles and parts give
 * an optional, so a table row can hold a failure as well as a value, and a helper turns it into
 * invariant text. One test holds inputs that must succeed, the next holds inputs that must give
 * nothing, and the last compares numbers whose places differ.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "engine/text/Decimal.h"
#include "engine/text/NumberParse.h"

using engine::CultureInfo;
using engine::Decimal;

namespace {
std::string Text(const std::optional<Decimal>& d) {
    return d ? d->ToString({}, CultureInfo::Invariant()) : "none";
}
}  // namespace

TEST(Decimal, ConstructionKeepsOrSetsTheScale) {
    struct Row {
        std::optional<Decimal> value;
        const char* expected;
        int scale;
    };
    // In the row of nines the digits need more than 96 bits at their full scale, so one place is
    // given up and the carry makes it 10 with 27 places.
    const std::vector<Row> rows = {
        {Decimal::Parse("1.50"), "1.50", 2},
        {Decimal::Parse("-12.000"), "-12.000", 3},
        {Decimal::Parse("0.00"), "0.00", 2},
        {Decimal::Parse("1e3"), "1000", 0},
        {Decimal::Parse("12,345.5"), "12345.5", 1},
        {Decimal::Parse(" -1.5 "), "-1.5", 1},
        {Decimal::Parse("79228162514264337593543950335"), "79228162514264337593543950335", 0},
        // more places than 28, or more digits than 96 bits: rounded half away from zero
        {Decimal::Parse("0.1234567890123456789012345678901"), "0.1234567890123456789012345679", 28},
        {Decimal::Parse("9.9999999999999999999999999999"), "10.000000000000000000000000000", 27},
        {Decimal(42), "42", 0},
        {Decimal(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808", 0},
        {Decimal(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615", 0},
        // from double: 15 significant digits, no trailing zeros
        {Decimal::FromDouble(0.1), "0.1", 1},
        {Decimal::FromDouble(1.0 / 3), "0.333333333333333", 15},
        {Decimal::FromDouble(123.0), "123", 0},
        {Decimal::FromDouble(-2.5), "-2.5", 1},
        {Decimal::FromDouble(1e28), "10000000000000000000000000000", 0},
        {Decimal::FromDouble(1.5e-30), "0", 0},
        {Decimal::FromParts(150, 0, 2, false), "1.50", 2},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Ends the test on an empty optional, because the scale check below dereferences the
        // value.
        ASSERT_TRUE(rows[i].value.has_value()) << "row " << i;
        EXPECT_EQ(Text(rows[i].value), rows[i].expected) << "row " << i;
        EXPECT_EQ(rows[i].value->scale(), rows[i].scale) << "row " << i;
    }
}

// The largest value is 2^96 - 1, so 1e28 above still fits and 1e29 does not. A scale of 29 is one
// past the limit.
TEST(Decimal, OutOfRangeGivesNothing) {
    EXPECT_FALSE(Decimal::Parse("79228162514264337593543950336").has_value());
    EXPECT_FALSE(Decimal::Parse("1e29").has_value());
    EXPECT_FALSE(Decimal::Parse("").has_value());
    EXPECT_FALSE(Decimal::Parse("1.2.3").has_value());
    EXPECT_FALSE(Decimal::Parse("abc").has_value());
    EXPECT_FALSE(Decimal::FromDouble(1e29).has_value());
    EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::quiet_NaN()).has_value());
    EXPECT_FALSE(Decimal::FromDouble(std::numeric_limits<double>::infinity()).has_value());
    EXPECT_FALSE(Decimal::FromParts(1, 0, 29, false).has_value());
}

TEST(Decimal, ComparesByValueNotScale) {
    const auto d = [](const char* t) { return Decimal::Parse(t).value(); };
    EXPECT_EQ(d("1.50"), d("1.5"));
    EXPECT_EQ(d("0"), d("-0.00"));
    EXPECT_LT(d("1.5"), d("2"));
    EXPECT_LT(d("-1"), d("0.5"));
    EXPECT_LT(d("-2"), d("-1.99"));
    EXPECT_GT(d("10"), d("9.99"));
    // The bare digits are 1 and 9999, so the scales have to be aligned first: 0.10000 against
    // 0.09999.
    EXPECT_GT(d("0.1"), d("0.09999"));
    EXPECT_LT(d("0"), d("0.0000000000000000000000000001"));
    EXPECT_EQ(-d("1.5"), d("-1.50"));
    EXPECT_DOUBLE_EQ(d("1.1").ToDouble(), 1.1);
    EXPECT_DOUBLE_EQ(d("-79228162514264337593543950335").ToDouble(), -7.9228162514264337593543950335e28);
}
