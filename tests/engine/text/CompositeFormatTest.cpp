/*
 * Runs composite format strings such as "{0,5:F1}" against expected text and expected errors. The
 * tables go through TryFormatTo, which appends to a string and reports a code and position on
 * failure; Format and TryFormat are checked as the shorter forms. The small types below stand for
 * the ways a user type can supply its text. One test changes the process-wide current culture and
 * has to put it back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/Format.h"
#include "engine/text/TextTestSupport.h"

using engine::CultureInfo;
using engine::DateTime;
using engine::FormatArg;
using engine::FormatError;
using engine::TimeSpan;
using engine::text::Format;
using engine::text::TryFormat;
using engine::text::TryFormatTo;

namespace {

// Offers only a ToString without arguments, so "{0}" is the plain case for a user type.
struct Point {
    int x, y;
    std::string ToString() const { return "P(" + std::to_string(x) + "," + std::to_string(y) + ")"; }
};

// Takes the item's format: "{0:short}".
struct Named {
    // An item without a specifier arrives here as something other than "short" and gives "Named".
    std::string ToString(std::string_view format, const CultureInfo&) const {
        return format == "short" ? "N" : "Named";
    }
};

enum class Tint { Red = 1, Blue = 2 };
// A free function in the enum's own namespace, where argument-dependent lookup finds it.
std::string ToString(Tint t) {
    return t == Tint::Red ? "Red" : "Blue";
}

// Has no ToString, so it formats as its number: "{0}" gives 7 and "{0:D3}" gives 007.
enum class Plain { A = 7 };

struct Row {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

}  // namespace

TEST(CompositeFormat, ItemsEscapesAndAlignment) {
    // These values are declared ahead of the rows so that they outlive the arguments built from
    // them.
    const std::string owned = "owned";
    const TimeSpan span(2, 5, 9);
    const DateTime date(2026, 12, 27, 13, 5, 9);
    const Point point{1, 2};
    const Named named;
    // Some rows hide a rule. "{{{0}}}" reads as an escaped brace, the item, then an escaped brace.
    // Width counts characters, not bytes: the euro sign is three bytes in UTF-8 but still gets two
    // spaces in a width of 3. Width never cuts, so 12345 in a width of 2 stays whole. F1 rounds
    // the exact half 1.25 up to 1.3.
    const std::vector<Row> rows = {
        {"{0}", {5}, "5"},
        {"{0} of {1:N0}", {3, 12345}, "3 of 12,345"},
        {"{1}{0}{1}", {"a", "b"}, "bab"},
        {"{{0}}", {5}, "{0}"},
        {"{{{0}}}", {5}, "{5}"},
        {"}}{{", {}, "}{"},
        {"no items", {}, "no items"},
        {"", {}, ""},
        {"{0,5}", {42}, "   42"},
        {"{0,-5}|", {42}, "42   |"},
        {"{0, 5}", {42}, "   42"},
        {"{0 ,5}", {42}, "   42"},
        {"{0,2}", {12345}, "12345"},
        {"{0,5:F1}", {1.25}, "  1.3"},
        {"{0,-8:X4}|", {255}, "00FF    |"},
        {"{0,3}", {"\u20AC"}, "  \u20AC"},
        {"{0:00}:{1:00}", {4, 7}, "04:07"},
        {"{0:00}:{1:00}", {125, 0}, "125:00"},
        {"+{0}%", {20}, "+20%"},
        {"{0:0}}}", {5}, "5}"},
        {"[{0}]", {nullptr}, "[]"},
        {"[{0}]", {static_cast<const char*>(nullptr)}, "[]"},
        {"{0}/{1}", {true, false}, "True/False"},
        {"{0}{1}", {'x', U'\u00E9'}, "x\u00E9"},
        {"{0}", {owned}, "owned"},
        {"{0}", {std::string_view("view")}, "view"},
        {"{0:hh\\:mm\\:ss}", {span}, "02:05:09"},
        {"{0}", {span}, "02:05:09"},
        {"{0:yyyy-MM-dd}", {date}, "2026-12-27"},
        {"{0}", {date}, "12/27/2026 13:05:09"},
        {"{0} {1}", {point, named}, "P(1,2) Named"},
        {"{0:short}", {named}, "N"},
        {"{0} {1}", {Tint::Red, Plain::A}, "Red 7"},
        {"{0:D3}", {Plain::A}, "007"},
        {"{0:N2}", {engine::Decimal::Parse("1234.5").value()}, "1,234.50"},
        {"{0} {1} {2}", {1.5f, std::int64_t{-9}, 7u}, "1.5 -9 7"},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Text already in the string must survive, which shows that the call appends.
        std::string out = ">";
        FormatError error;
        EXPECT_TRUE(TryFormatTo(out, CultureInfo::Invariant(), rows[i].format, rows[i].args, &error))
            << "row " << i << ": " << error.message();
        EXPECT_EQ(out, std::string(">") + rows[i].expected) << "row " << i << " '" << rows[i].format << "'";
    }
}

TEST(CompositeFormat, ErrorsAreReportedWithTheirPlace) {
    using Code = FormatError::Code;
    struct Bad {
        const char* format;
        std::vector<FormatArg> args;
        Code code;
        // Index of the brace that opens the failing item, or of the stray closing brace. In "{0}}"
        // the item ends at index 2, so the error is at 3.
        std::size_t position;
    };
    const std::vector<Bad> rows = {
        {"{0}", {}, Code::IndexOutOfRange, 0},
        {"x{5}", {1}, Code::IndexOutOfRange, 1},
        {"{", {}, Code::Malformed, 0},
        {"ab}", {}, Code::Malformed, 2},
        {"{0", {5}, Code::Malformed, 0},
        {"abc {0", {1}, Code::Malformed, 4},
        {"{a}", {5}, Code::Malformed, 0},
        {"{-1}", {5}, Code::Malformed, 0},
        {"{ 0}", {5}, Code::Malformed, 0},
        {"{0,}", {5}, Code::Malformed, 0},
        {"{0,-}", {5}, Code::Malformed, 0},
        {"{0,5", {5}, Code::Malformed, 0},
        {"{0:{}", {5}, Code::Malformed, 0},
        {"{0:N2", {5}, Code::Malformed, 0},
        {"{0}}", {5}, Code::Malformed, 3},
        {"{0 x}", {5}, Code::Malformed, 0},
        {"ok {0:X}", {1.5}, Code::BadSpecifier, 3},
        {"{0:D}", {1.5}, Code::BadSpecifier, 0},
        {"{0:hh:mm}", {TimeSpan(0, 1, 0)}, Code::BadSpecifier, 0},
        {"{0:ffffffff}", {DateTime(2026, 1, 1)}, Code::BadSpecifier, 0},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Output must be untouched on failure, even for "ok {0:X}", where good text comes before
        // the bad item.
        std::string out = "kept";
        FormatError error;
        EXPECT_FALSE(TryFormatTo(out, CultureInfo::Invariant(), rows[i].format, rows[i].args, &error))
            << "row " << i;
        EXPECT_EQ(out, "kept") << "row " << i;
        EXPECT_EQ(error.code, rows[i].code) << "row " << i << " '" << rows[i].format << "'";
        EXPECT_EQ(error.position, rows[i].position) << "row " << i << " '" << rows[i].format << "'";
        EXPECT_FALSE(error.message().empty());
    }
}

TEST(CompositeFormat, VariadicHelpers) {
    const CultureInfo& de = texttest::Culture("de-DE");
    EXPECT_EQ(Format(de, "{0} of {1:N0}", 1.5, 1234567), "1,5 of 1.234.567");
    EXPECT_EQ(TryFormat(CultureInfo::Invariant(), "{0}-{1}", "a", 2), "a-2");
    // The unchecked form keeps a broken format as it is, so a log line still shows.
    EXPECT_EQ(Format("[SaveLoader] {1}", 5), "[SaveLoader] {1}");
    EXPECT_FALSE(TryFormat("{1}", 5).has_value());
    // A bad specifier gives no value, just as the missing argument above does.
    EXPECT_FALSE(TryFormat("{0:X}", 2.5).has_value());
}

TEST(CompositeFormat, CurrentCultureIsTheDefault) {
    ASSERT_TRUE(CultureInfo::SetCurrent("de-DE"));
    EXPECT_EQ(Format("{0}", 1.5), "1,5");
    EXPECT_EQ(engine::text::ToString(1234.5, "N1"), "1.234,5");
    // The current culture outlives the test, so it is reset here for the tests that run after it.
    CultureInfo::SetCurrent(CultureInfo::Invariant());
    EXPECT_EQ(Format("{0}", 1.5), "1.5");
}
