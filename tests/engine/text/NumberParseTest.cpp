/*
 * Checks the parsing of integers, floating-point numbers and decimals from text under different
 * styles and cultures. Each call gives an optional, so the tables list refused input beside
 * accepted input, with an empty optional as the expected result. The styles decide which parts a
 * text may have, and the culture decides which characters play those parts. The last test leaves
 * the culture out and depends on the current one, which it changes and then puts back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/text/NumberParse.h"
#include "engine/text/TextTestSupport.h"

using engine::CultureInfo;
using engine::NumberStyles;
using texttest::Culture;
using texttest::Nbsp;
namespace text = engine::text;

namespace {

// Allows spaces around the number and a sign directly before it; "- 5", group separators and
// decimal points are refused.
constexpr NumberStyles kInteger = NumberStyles::Integer;

// One parsing case, with the result type as parameter so that the integer and double tables share
// it. std::nullopt means that the text must be refused.
template <class T>
struct Row {
    const char* text;  // "_" stands for a no-break space
    NumberStyles styles;
    const char* culture;
    std::optional<T> expected;
};

}  // namespace

// A fraction is accepted for an integer when it is zero: with Number, "12.00" gives 12 and "12.5"
// gives nothing. Hex digits are taken as the bit pattern of the type, so FFFFFFFF is -1 and a
// ninth significant digit overflows. For fr-FR an ordinary space is accepted in place of the
// no-break group separator.
TEST(NumberParse, Integers) {
    const std::vector<Row<std::int32_t>> rows = {
        {"123", kInteger, "", 123},
        {" -42 ", kInteger, "", -42},
        {"+7", kInteger, "", 7},
        {"007", kInteger, "", 7},
        {"2147483647", kInteger, "", 2147483647},
        {"-2147483648", kInteger, "", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", kInteger, "", std::nullopt},
        {"-2147483649", kInteger, "", std::nullopt},
        {"", kInteger, "", std::nullopt},
        {" ", kInteger, "", std::nullopt},
        {"-", kInteger, "", std::nullopt},
        {"abc", kInteger, "", std::nullopt},
        {"12abc", kInteger, "", std::nullopt},
        {"- 5", kInteger, "", std::nullopt},
        {"1,234", kInteger, "", std::nullopt},
        {"1.5", kInteger, "", std::nullopt},
        {"1,234", NumberStyles::Number, "", 1234},
        {"1.234", NumberStyles::Number, "de-DE", 1234},
        {"1_234", NumberStyles::Number, "fr-FR", 1234},
        {"1 234", NumberStyles::Number, "fr-FR", 1234},
        {"12.00", NumberStyles::Number, "", 12},
        {"12.5", NumberStyles::Number, "", std::nullopt},
        {"5-", NumberStyles::Number, "", -5},
        {"(5)", NumberStyles::Currency, "", -5},
        {"(5", NumberStyles::Currency, "", std::nullopt},
        {"$5", NumberStyles::Currency, "en-US", 5},
        {"1e3", NumberStyles::Float, "", 1000},
        {"1e", NumberStyles::Float, "", std::nullopt},
        {"FF", NumberStyles::HexNumber, "", 255},
        {" 00ff ", NumberStyles::HexNumber, "", 255},
        {"FFFFFFFF", NumberStyles::HexNumber, "", -1},
        {"1FFFFFFFF", NumberStyles::HexNumber, "", std::nullopt},
        {"0x10", NumberStyles::HexNumber, "", std::nullopt},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row<std::int32_t>& r = rows[i];
        // Compares optionals as a whole, so a refusal where a number was expected fails the row
        // without dereferencing anything.
        EXPECT_EQ(text::TryParseInt32(Nbsp(r.text), r.styles, Culture(r.culture)), r.expected)
            << "row " << i << " '" << r.text << "'";
    }
    EXPECT_EQ(text::TryParseInt64("-9223372036854775808", CultureInfo::Invariant()),
              std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(text::TryParseInt64("9223372036854775808", CultureInfo::Invariant()), std::nullopt);
    EXPECT_EQ(text::TryParseInt64("FFFFFFFFFFFFFFFF", NumberStyles::HexNumber, CultureInfo::Invariant()), -1);
    EXPECT_EQ(text::TryParseUInt32("4294967295", CultureInfo::Invariant()), 4294967295u);
    // A minus is not refused outright for unsigned types; the value decides, so "-0" is 0 and "-1"
    // is out of range.
    EXPECT_EQ(text::TryParseUInt32("-0", CultureInfo::Invariant()), 0u);
    EXPECT_EQ(text::TryParseUInt32("-1", CultureInfo::Invariant()), std::nullopt);
    EXPECT_EQ(text::TryParseUInt64("18446744073709551615", CultureInfo::Invariant()),
              std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(text::TryParseUInt64("18446744073709551616", CultureInfo::Invariant()), std::nullopt);
}

TEST(NumberParse, FloatingPoint) {
    // With thousands allowed, the size of the groups is not checked: "1,5" gives 15 in the
    // invariant culture. With Float alone the same text is refused.
    constexpr NumberStyles kFloat = NumberStyles::Float | NumberStyles::AllowThousands;
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The two ends of the range differ: 1e400 is too large and gives nothing, while 1e-400 is too
    // small and gives 0. A point needs a digit on at least one side, so ".5" and "5." pass and "."
    // does not.
    const std::vector<Row<double>> rows = {
        {"1.5", kFloat, "", 1.5},
        {"0.1", kFloat, "", 0.1},
        {"1,5", kFloat, "de-DE", 1.5},
        {"1.5", kFloat, "de-DE", 15.0},  // the point groups thousands there, as in the runtime
        {"1,234.5", kFloat, "", 1234.5},
        {"1_234,5", kFloat, "fr-FR", 1234.5},
        {"1 234,5", kFloat, "ru-RU", 1234.5},
        {"1e-3", kFloat, "", 0.001},
        {"-1.5E+2", kFloat, "", -150.0},
        {".5", kFloat, "", 0.5},
        {"5.", kFloat, "", 5.0},
        {"  12.25  ", kFloat, "", 12.25},
        {"123456789012345678901234567890", kFloat, "", 1.2345678901234568e29},
        {"1e-400", kFloat, "", 0.0},
        {"Infinity", kFloat, "", kInf},
        {"-Infinity", kFloat, "", -kInf},
        {"infinity", kFloat, "", kInf},
        {"1e400", kFloat, "", std::nullopt},
        {"", kFloat, "", std::nullopt},
        {".", kFloat, "", std::nullopt},
        {"e5", kFloat, "", std::nullopt},
        {"1.5.5", kFloat, "", std::nullopt},
        {"1,5", kFloat, "", 15.0},
        {"1,5", NumberStyles::Float, "", std::nullopt},
        {"\u00A41,234.50", NumberStyles::Any, "", 1234.5},
        {"(1.5)", NumberStyles::Any, "", -1.5},
        {"1.5e3", NumberStyles::Number, "", std::nullopt},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row<double>& r = rows[i];
        // Exact equality is intended: the parser must reach the same double as the compiler does
        // for the literal.
        EXPECT_EQ(text::TryParseDouble(Nbsp(r.text), r.styles, Culture(r.culture)), r.expected)
            << "row " << i << " '" << r.text << "'";
    }
    // NaN is kept out of the table because it does not equal itself, so the comparison there would
    // fail even for a correct result.
    const auto nan = text::TryParseDouble("NaN", CultureInfo::Invariant());
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    EXPECT_EQ(text::TryParseDouble("12.5", CultureInfo::Invariant()), 12.5);  // default styles

    EXPECT_EQ(text::TryParseFloat("1.5", CultureInfo::Invariant()), 1.5f);
    EXPECT_EQ(text::TryParseFloat("12.345678", CultureInfo::Invariant()), 12.345678f);
    EXPECT_EQ(text::TryParseFloat("3.4028235e38", CultureInfo::Invariant()),
              std::numeric_limits<float>::max());
    // The text above rounds to the largest float; this one lies beyond it and is refused, not
    // turned into infinity.
    EXPECT_EQ(text::TryParseFloat("3.5e38", CultureInfo::Invariant()), std::nullopt);
}

TEST(NumberParse, DecimalsKeepTheirPlaces) {
    const auto text = [](const char* t, const char* culture) {
        // The lambda shares its name with the namespace alias, but a name before :: is looked up
        // without regard to variables, so the alias is found.
        const auto d = text::TryParseDecimal(Nbsp(t), Culture(culture));
        // Written in the invariant culture, so the expected texts use a point whatever culture the
        // input was read in.
        return d ? d->ToString({}, CultureInfo::Invariant()) : std::string("none");
    };
    EXPECT_EQ(text("1.50", ""), "1.50");
    EXPECT_EQ(text("1.234,50", "de-DE"), "1234.50");
    EXPECT_EQ(text("-0,5", "fr-FR"), "-0.5");
    EXPECT_EQ(text("1e3", ""), "none");  // Number has no exponent
    EXPECT_EQ(text("", ""), "none");
}

TEST(NumberParse, CurrentCultureIsTheDefault) {
    ASSERT_TRUE(CultureInfo::SetCurrent("de-DE"));
    EXPECT_EQ(text::TryParseFloat("1,5"), 1.5f);
    EXPECT_EQ(text::TryParseInt32("12"), 12);
    EXPECT_EQ(text::TryParseInt32("1,5"), std::nullopt);
    // Restores the invariant culture, or later calls without a culture would still read by German
    // rules. The checks before it are EXPECT, so a failure there does not skip this step.
    CultureInfo::SetCurrent(CultureInfo::Invariant());
    EXPECT_EQ(text::TryParseFloat("1.5"), 1.5f);
}
