/*
 * Checks the text that integers, floats, doubles and decimals give for default, standard and
 * custom formats in several cultures. Most tests are tables passed to one checker, which appends
 * each value to a string that already has content and compares the whole string. The C++ type of a
 * value matters as much as its size, since it decides the digits shown and the formats accepted.
 * Separate tests cover refused formats and the fallback to the default text. The last test
 * compares the display digits of thousands of generated doubles with those of the standard
 * library.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "engine/text/Format.h"
#include "engine/text/NumberFormat.h"
#include "engine/text/TextTestSupport.h"

using engine::CultureInfo;
using engine::Decimal;
using engine::FormatArg;
using texttest::Culture;
using texttest::Nbsp;

namespace {

// One formatting case. The type of the literal picks the path: 0.1f is formatted with float
// digits, 0.1 with double digits, and std::int64_t{-1} as a 64-bit integer.
struct Row {
    FormatArg value;
    const char* format;
    const char* culture;   // "" invariant
    const char* expected;  // "_" stands for a no-break space
};

// Runs a table of cases that must succeed. The checks are EXPECT, so a failing row is reported
// with its index and the remaining rows still run.
void Check(const std::vector<Row>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        // The leading mark shows that the formatter appends: output that replaced the existing
        // text would lose the '#'.
        std::string out = "#";
        const bool ok = r.value.AppendTo(out, r.format, Culture(r.culture));
        EXPECT_TRUE(ok) << "row " << i << " format '" << r.format << "'";
        // The no-break space is put in for "_" in the expected text here, so a plain space in the
        // output does not pass for a group separator.
        EXPECT_EQ(out, "#" + Nbsp(r.expected))
            << "row " << i << " format '" << r.format << "' culture '" << r.culture << "'";
    }
}

// Gives a decimal for a table row. value() throws on text that does not parse, so a mistyped row
// cannot slip through as an empty value.
Decimal Dec(const char* text) {
    return Decimal::Parse(text).value();
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

// The digits are rounded before the notation is chosen. 999999999999999.9 has 16 digits; rounded
// to 15 it carries to 1000000000000000, whose exponent of 15 then selects the "1E+15" form.
TEST(NumberFormat, DefaultTextsOfNumbers) {
    // Negative zero prints without its sign, both as a double and as the decimal -0.00, which
    // still keeps its two places. NaN ignores format and culture alike. The float quotients stay
    // floats, so 12345678.0f / 1000000.0f is cut to seven digits, 12.34568.
    Check({
        {0, "", "", "0"},
        {-5, "", "", "-5"},
        {std::numeric_limits<std::int32_t>::min(), "", "", "-2147483648"},
        {std::numeric_limits<std::int64_t>::min(), "", "", "-9223372036854775808"},
        {std::numeric_limits<std::uint64_t>::max(), "", "", "18446744073709551615"},
        // double: 15 significant digits, exponent from 1e15 and below 1e-4
        {0.0, "", "", "0"},
        {-0.0, "", "", "0"},
        {1.5, "", "", "1.5"},
        {-1.5, "", "", "-1.5"},
        {0.1 + 0.2, "", "", "0.3"},
        {1.0 / 3, "", "", "0.333333333333333"},
        {2.0 / 3, "", "", "0.666666666666667"},
        {123.456, "", "", "123.456"},
        {1e14, "", "", "100000000000000"},
        {1e15, "", "", "1E+15"},
        {999999999999999.9, "", "", "1E+15"},
        {1000000000000005.0, "", "", "1.00000000000001E+15"},  // exact ties round away from zero
        {523970244226294.5, "", "", "523970244226295"},
        {123456789012345680.0, "", "", "1.23456789012346E+17"},
        {0.0001, "", "", "0.0001"},
        {0.00001, "", "", "1E-05"},
        {1.23e-10, "", "", "1.23E-10"},
        {1e300, "", "", "1E+300"},
        {std::numeric_limits<double>::max(), "", "", "1.79769313486232E+308"},
        {kNaN, "", "", "NaN"},
        {kInf, "", "", "Infinity"},
        {-kInf, "", "", "-Infinity"},
        {kNaN, "N2", "de-DE", "NaN"},
        // float: 7 significant digits, exponent from 1e7
        {12.345678f, "", "", "12.34568"},
        {16777216.0f, "", "", "1.677722E+07"},
        {12345678.0f, "", "", "1.234568E+07"},
        {0.1f, "", "", "0.1"},
        {1.0f / 3, "", "", "0.3333333"},
        {100000.0f, "", "", "100000"},
        {1e7f, "", "", "1E+07"},
        {std::numeric_limits<float>::max(), "", "", "3.402823E+38"},
        {1e-5f, "", "", "1E-05"},
        {0.0001f, "", "", "0.0001"},
        // the short amounts of the currency texts: amount as float divided by 1000 or 1000000
        {1000.0f / 1000.0f, "", "", "1"},
        {1500.0f / 1000.0f, "", "", "1.5"},
        {12345.0f / 1000.0f, "", "", "12.345"},
        {999999.0f / 1000.0f, "", "", "999.999"},
        {100000.0f / 1000.0f, "", "", "100"},
        {12345678.0f / 1000000.0f, "", "", "12.34568"},
        {-100.0f / 1000.0f, "", "", "-0.1"},
        {1500.0f / 1000.0f, "", "de-DE", "1,5"},
        {12345678.0f / 1000000.0f, "", "fr-FR", "12,34568"},
        // decimals keep their scale
        {Dec("1.50"), "", "", "1.50"},
        {Dec("-0.00"), "", "", "0.00"},
        {Dec("100"), "", "", "100"},
        {Dec("0.0000001"), "", "", "0.0000001"},
        {Dec("79228162514264337593543950335"), "", "", "79228162514264337593543950335"},
        {Dec("1.50"), "", "de-DE", "1,50"},
        {Decimal(12345), "", "", "12345"},
        {Decimal(-7), "", "", "-7"},
    });
}

// The precision means something different for each letter. D and X take it as a minimum number of
// digits, not counting the minus: -5 with D3 gives -005, and 123 with D1 keeps its three digits.
// N, F, C and P take it as decimal places. G takes it as significant digits and changes to an
// exponent when the number has more integer digits than that, so 12345 is plain with G5 and
// 1.23E+04 with G3.
TEST(NumberFormat, StandardFormatsOfIntegers) {
    // Negative hex shows the two's complement at the width of the type, so -1 gives eight digits
    // as int and sixteen as int64. The smallest int64 is in the table because its magnitude does
    // not fit the signed type.
    Check({
        {1234567, "N0", "", "1,234,567"},
        {1234567, "N", "", "1,234,567.00"},
        {-1234, "N2", "", "-1,234.00"},
        {123, "n1", "", "123.0"},
        {5, "D3", "", "005"},
        {-5, "D3", "", "-005"},
        {123, "D", "", "123"},
        {123, "D1", "", "123"},
        {255, "X", "", "FF"},
        {255, "x4", "", "00ff"},
        {255, "X8", "", "000000FF"},
        {-1, "X", "", "FFFFFFFF"},
        {std::int64_t{-1}, "x", "", "ffffffffffffffff"},
        {std::numeric_limits<std::uint32_t>::max(), "X", "", "FFFFFFFF"},
        {1234, "E2", "", "1.23E+003"},
        {-1234, "e", "", "-1.234000e+003"},
        {0, "E2", "", "0.00E+000"},
        {1234, "F1", "", "1234.0"},
        {1234, "F", "", "1234.00"},
        {1234, "C", "", "\u00A41,234.00"},
        {-1234, "C", "", "(\u00A41,234.00)"},
        {1234, "C0", "", "\u00A41,234"},
        {12345, "G", "", "12345"},
        {12345, "G0", "", "12345"},
        {12345, "G3", "", "1.23E+04"},
        {12345, "G5", "", "12345"},
        {1, "P0", "", "100 %"},
        {std::numeric_limits<std::int64_t>::min(), "N0", "", "-9,223,372,036,854,775,808"},
        {std::numeric_limits<std::uint64_t>::max(), "N0", "", "18,446,744,073,709,551,615"},
    });
}

TEST(NumberFormat, StandardFormatsOfDoubles) {
    // The sign is dropped when rounding leaves zero, as for -0.001 with F2. A carry can add a
    // digit and with it a group: 999.995 gives 1,000.00. R needs the longer form for 0.1 + 0.2,
    // because its 15 digits read 0.3, which is a different double.
    Check({
        // F, N, P, C round the 15 display digits half away from zero
        {1.005, "F2", "", "1.01"},
        {2.5, "F0", "", "3"},
        {-2.5, "F0", "", "-3"},
        {0.125, "F2", "", "0.13"},
        {1.45, "F1", "", "1.5"},
        {12.35, "F1", "", "12.4"},
        {-0.001, "F2", "", "0.00"},
        {-0.4, "F0", "", "0"},
        {1234.5, "F", "", "1234.50"},
        {1.1, "F20", "", "1.10000000000000000000"},
        {1234.5678, "N2", "", "1,234.57"},
        {1234.5678, "N", "", "1,234.57"},
        {-1234.5678, "N1", "", "-1,234.6"},
        {0.5, "N0", "", "1"},
        {999.995, "N2", "", "1,000.00"},
        {1e21, "N0", "", "1,000,000,000,000,000,000,000"},
        {0.1234, "P1", "", "12.3 %"},
        {0.5, "P0", "", "50 %"},
        {-0.1234, "P", "", "-12.34 %"},
        {1234.5, "C", "", "\u00A41,234.50"},
        {-1234.5, "C", "", "(\u00A41,234.50)"},
        {1234.5, "C0", "", "\u00A41,235"},
        // E: three exponent digits; from E15 on the 17-digit form
        {1234.5678, "E2", "", "1.23E+003"},
        {1234.5678, "e3", "", "1.235e+003"},
        {0.00012345, "E", "", "1.234500E-004"},
        {0.0, "E2", "", "0.00E+000"},
        {1.0, "E0", "", "1E+000"},
        {0.1, "E16", "", "1.0000000000000001E-001"},
        // G: two exponent digits; G16 and more use 17 digits
        {1234.5678, "G3", "", "1.23E+03"},
        {1234.5678, "G6", "", "1234.57"},
        {0.0001234, "G2", "", "0.00012"},
        {0.00001234, "G2", "", "1.2E-05"},
        {100.0, "G2", "", "1E+02"},
        {123456.0, "g2", "", "1.2e+05"},
        {0.1, "G17", "", "0.10000000000000001"},
        {1e15, "G", "", "1E+15"},
        // R: the 15-digit form when it reads back, else 17 digits
        {0.1, "R", "", "0.1"},
        {0.1 + 0.2, "R", "", "0.30000000000000004"},
        {1.0 / 3, "R", "", "0.33333333333333331"},
        {1e15, "R", "", "1E+15"},
        {123456789012345680.0, "R", "", "1.2345678901234568E+17"},
        // float
        {1.005f, "F2", "", "1.01"},
        {0.1f, "G9", "", "0.100000001"},
        {16777216.0f, "R", "", "16777216"},
        {0.1f, "R", "", "0.1"},
        {2.5f, "N0", "", "3"},
    });
}

// Semicolons split a format into sections for positive, negative and zero values. The negative
// section gets the magnitude, so its own text must show the sign: -5 with "0;(0)" gives (5). When
// that section is empty the first one is used with a minus. The zero section is also taken by a
// value that rounds to zero, so -0.01 with one decimal place gives "zero".
TEST(NumberFormat, CustomFormats) {
    // Commas right before the decimal point, or after the last integer placeholder, each divide by
    // 1000: 1500000 with "#,##0,,.0M" becomes 1.5M. An unquoted % multiplies by 100 and the per
    // mille sign by 1000, while a quoted '%' is plain text. The letter e starts an exponent only
    // where zeros follow, with or without a sign between, so "Level 0" stays text.
    Check({
        // integers
        {5, "00", "", "05"},
        {125, "00", "", "125"},
        {1234567, "#,0", "", "1,234,567"},
        {1234567, "#,##0", "", "1,234,567"},
        {12, "#,##0", "", "12"},
        {0, "#,##0", "", "0"},
        {0, "#,###", "", ""},
        {1234567, "0,,", "", "1"},
        {1500000, "#,##0,,.0M", "", "1.5M"},
        {-5, "0;(0)", "", "(5)"},
        {5, "0;(0)", "", "5"},
        {0, "0;(0);zero", "", "zero"},
        {-5, "0;;zero", "", "-5"},
        {42, "'#'0", "", "#42"},
        {42, "\\#0", "", "#42"},
        {42, "0'%'", "", "42%"},
        {5, "0%", "", "500%"},
        {1234, "0.00", "", "1234.00"},
        {1234, "#.##", "", "1234"},
        {1234, "0.0E+00", "", "1.2E+03"},
        {1234, "0E0", "", "1E3"},
        {12, "Level 0", "", "Level 12"},
        {20, "+0;-0", "", "+20"},
        // doubles round their display digits half away from zero at the last placeholder
        {1.5, "0.##", "", "1.5"},
        {1.0, "0.##", "", "1"},
        {1.456, "0.##", "", "1.46"},
        {1.005, "0.##", "", "1.01"},
        {0.5, "#.##", "", ".5"},
        {0.0, "#.##", "", ""},
        {1234.5, "#,##0.00", "", "1,234.50"},
        {12.345, "0.0", "", "12.3"},
        {12.35, "0.0", "", "12.4"},
        {-0.04, "0.0", "", "0.0"},
        {0.5, "0%", "", "50%"},
        {0.0125, "0.0\u2030", "", "12.5\u2030"},
        {1234.5, "0.00E+00", "", "1.23E+03"},
        {-1.5, "0.0;(0.0)", "", "(1.5)"},
        {0.0, "0.0;(0.0);'zero'", "", "zero"},
        {-0.01, "0.0;(0.0);'zero'", "", "zero"},
        {1.5, "00.00", "", "01.50"},
        {123456.789, "#,#", "", "123,457"},
        {0.75f, "0.#", "", "0.8"},
        // decimals
        {Dec("1.50"), "0.##", "", "1.5"},
        {Dec("1234.5"), "#,##0.00", "", "1,234.50"},
        {Dec("-2.345"), "0.00", "", "-2.35"},
        // culture separators
        {1234567.891, "#,##0.00", "de-DE", "1.234.567,89"},
        {1234567.891, "#,##0.00", "fr-FR", "1_234_567,89"},
        {0.5, "0.0%", "de-DE", "50,0%"},
    });
}

TEST(NumberFormat, DecimalFormats) {
    Check({
        {Dec("1.50"), "F1", "", "1.5"},
        {Dec("1.50"), "F3", "", "1.500"},
        {Dec("1.50"), "G", "", "1.50"},
        {Dec("1.50"), "G5", "", "1.5"},
        {Dec("1.50"), "G0", "", "1.5"},
        {Dec("0.00"), "G", "", "0.00"},
        {Dec("1234.5"), "N2", "", "1,234.50"},
        {Dec("1.5"), "C", "", "\u00A41.50"},
        {Dec("1234.5"), "E2", "", "1.23E+003"},
        {Dec("2.5"), "F0", "", "3"},
        {Dec("-2.5"), "F0", "", "-3"},
        {Dec("0.125"), "P0", "", "13 %"},
        {Dec("-1.25"), "N1", "", "-1.3"},
        {Dec("123456789.5"), "N0", "en-US", "123,456,790"},
    });
}

// The culture supplies separators, symbols and sign positions, and also the default number of
// currency places: the same amount has none for ja-JP and ko-KR but two for zh-CN.
TEST(NumberFormat, CulturesOfTheTable) {
    // For ar-SA the minus stands behind the number with N and C but in front in the default text,
    // so the two sign rules must stay apart. The E row for de-DE changes just the decimal
    // separator, not the exponent.
    Check({
        {1234567.891, "N2", "de-DE", "1.234.567,89"},
        {1234567.891, "", "de-DE", "1234567,891"},
        {1234567.891, "F1", "de-DE", "1234567,9"},
        {1234567.891, "E2", "de-DE", "1,23E+006"},
        {1234567.891, "C", "de-DE", "1.234.567,89 \u20AC"},
        {-1234567.891, "C", "de-DE", "-1.234.567,89 \u20AC"},
        {0.256, "P1", "de-DE", "25,6 %"},
        {1234567.891, "N2", "fr-FR", "1_234_567,89"},
        {1234567.891, "C", "fr-FR", "1_234_567,89 \u20AC"},
        {1234567.891, "C", "es-ES", "1.234.567,89 \u20AC"},
        {0.5, "P0", "it-IT", "50%"},
        {1234567.891, "C", "en-US", "$1,234,567.89"},
        {-1234567.891, "C", "en-US", "-$1,234,567.89"},
        {0.5, "P0", "en-US", "50%"},
        {-0.5, "P0", "en-US", "-50%"},
        {1234567.891, "C", "en-GB", "\u00A31,234,567.89"},
        {1234567.891, "C", "pt-BR", "R$ 1.234.567,89"},
        {-1234567.891, "C", "pt-BR", "-R$ 1.234.567,89"},
        {1234567.891, "N2", "ru-RU", "1_234_567,89"},
        {1234567.891, "C", "ru-RU", "1_234_567,89 \u20BD"},
        {1234567.891, "C", "tr-TR", "\u20BA1.234.567,89"},
        {0.5, "P0", "tr-TR", "%50"},
        {-0.5, "P0", "tr-TR", "-%50"},
        {1234567.891, "C", "ja-JP", "\u00A51,234,568"},
        {1234567.891, "C", "zh-CN", "\u00A51,234,567.89"},
        {1234567.891, "C", "ko-KR", "\u20A91,234,568"},
        {-1234, "N0", "ar-SA", "1,234-"},
        {-1234, "", "ar-SA", "-1234"},
        {1234567.891, "C", "ar-SA", "\u0631.\u0633.\u200F 1,234,567.89"},
        {-5, "C", "ar-SA", "\u0631.\u0633.\u200F5.00-"},
        {12.5, "0.0", "ar-SA", "12.5"},
    });
}

// A single letter, alone or with one or two digits, is read as a standard format, so an unknown
// one such as Z or Q2 is refused and not printed as literal text. Known letters are refused by
// type: D and X need an integer, and R needs a float or double.
TEST(NumberFormat, FormatsATypeDoesNotTakeAreRefused) {
    struct Bad {
        FormatArg value;
        const char* format;
    };
    const std::vector<Bad> rows = {
        {1.5, "D"}, {1.5, "X2"}, {1.5f, "D"}, {Dec("1.5"), "X"}, {Dec("1.5"), "R"},
        {5, "R"},   {5, "Z"},    {5, "Q2"},   {1.5, "K"},
    };
    for (const Bad& r : rows) {
        // A refused format must leave the target as it was, so that a caller can append something
        // else after a failure.
        std::string out = "kept";
        EXPECT_FALSE(r.value.AppendTo(out, r.format, CultureInfo::Invariant())) << r.format;
        EXPECT_EQ(out, "kept") << r.format;
    }
    // A letter with three digits is no standard format but a custom one.
    std::string out;
    // F and 1 are copied as text and the two zeros are placeholders, so 5 becomes 05 behind "F1".
    EXPECT_TRUE(engine::text::AppendNumber(out, 5, "F100", CultureInfo::Invariant()));
    EXPECT_EQ(out, "F105");
}

// The same refused format has two outcomes: ToString gives the default text, while TryToString
// gives an empty optional, which lets the caller notice it. The decimal's own ToString falls back
// as well, since R is refused for decimals.
TEST(NumberFormat, ToStringFallsBackToTheDefaultText) {
    EXPECT_EQ(engine::text::ToString(1.5, "X", CultureInfo::Invariant()), "1.5");
    EXPECT_FALSE(engine::text::TryToString(1.5, "X", CultureInfo::Invariant()).has_value());
    EXPECT_EQ(engine::text::TryToString(255, "X4", CultureInfo::Invariant()), "00FF");
    EXPECT_EQ(Dec("2.50").ToString("R", CultureInfo::Invariant()), "2.50");
}

namespace {
// 16 significant digits ending in 5 and nothing after: the 15-digit rounding is a tie.
bool IsExactTieAfter15Digits(double v) {
    // Ample for one digit, the point, 60 decimals and an exponent of up to three digits with its
    // sign.
    char buf[96];
    // The absolute value keeps a minus from shifting the digit positions used below.
    const char* end =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 60).ptr;
    const std::string digits(buf, static_cast<std::size_t>(end - buf));
    // Joins the digit before the point to those after it, so that index 15 is the 16th significant
    // digit. 523970244226294.5 gives 5239702442262945 followed by zeros, which has its 5 there and
    // counts as a tie.
    const std::string mantissa = digits.substr(0, 1) + digits.substr(2, digits.find('e') - 2);
    return mantissa[15] == '5' && mantissa.find_first_not_of('0', 16) == std::string::npos;
}
}  // namespace

// The 15 display digits of a double are its exact value correctly rounded, whichever way they
// are found (shortest text for short values, 25 digits otherwise); "E14" shows all 15.
TEST(NumberFormat, DisplayDigitsAreTheExactValueRounded) {
    // The fixed seed makes the engine produce the same sequence on each run, so a failure can be
    // repeated.
    std::mt19937_64 random(20261227);
    std::vector<double> values;
    for (int i = 0; i < 4000; ++i) {
        // short decimals (the shortest-text path) ...
        const std::string text = std::to_string(random() % 1000000000000000ull) + "e" +
                                 std::to_string(static_cast<int>(random() % 600) - 300);
        // The exponent runs from -300 to 299 and the mantissa has up to 15 digits, so the largest
        // texts overflow to infinity and are filtered out below.
        const double shortValue = std::strtod(text.c_str(), nullptr);
        if (std::isfinite(shortValue)) values.push_back(shortValue);
        // ... and any bit pattern, subnormals included
        double any = 0;
        const std::uint64_t bits = random();
        // Copying the bytes is the defined way to view an integer's bits as a double. Patterns
        // with all exponent bits set are NaN or infinity and are dropped next.
        std::memcpy(&any, &bits, sizeof any);
        if (std::isfinite(any)) values.push_back(any);
    }
    // The smallest subnormal and the largest finite double are added by hand, because random bits
    // would hardly ever hit them.
    values.push_back(5e-324);
    values.push_back(std::numeric_limits<double>::max());
    for (const double v : values) {
        // Zero is skipped as well: to_chars writes the minus of a negative zero, which the default
        // text leaves out.
        if (v == 0 || IsExactTieAfter15Digits(v)) continue;  // ties go away from zero, not to even
        char buf[64];
        // Fourteen decimals and the digit before the point make the 15 significant digits to
        // compare.
        char* end = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 14).ptr;
        const std::string expected(buf, end);  // d.dddddddddddddde+XX
        std::string out;
        ASSERT_TRUE(engine::text::AppendNumber(out, v, "e14", CultureInfo::Invariant()));
        const std::size_t e = out.find('e');
        // Must stop here on failure: npos + 1 wraps to 0, and the exponent check would then read
        // the mantissa.
        ASSERT_NE(e, std::string::npos) << out;
        EXPECT_EQ(out.substr(0, e), expected.substr(0, expected.find('e'))) << expected;
        // Exponents are compared as numbers because their widths differ: to_chars writes at least
        // two digits and the format at least three, e-05 against e-005.
        EXPECT_EQ(std::stoi(out.substr(e + 1)), std::stoi(expected.substr(expected.find('e') + 1)))
            << expected;
    }
}
