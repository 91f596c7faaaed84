// The custom formats' literal tokens: quotes (with and without escapes inside), escapes, '%'.
#include <gtest/gtest.h>

#include <string>

#include "engine/text/FormatLiteral.h"

using engine::text::FormatLiteral;
using Kind = FormatLiteral::Kind;

namespace {

TEST(FormatLiteralTest, ReadsTheTokenAtItsPlace) {
    struct Row {
        const char* format;
        std::size_t at;
        bool quoteEscapes;
        Kind kind;
        std::size_t length;
        const char* text;  // appended, or the single character for Kind::Single
    };
    const Row rows[] = {
        {"'Day' d", 0, true, Kind::Text, 5, "Day"},
        {"x\"a b\"", 1, false, Kind::Text, 5, "a b"},
        {"'it\\'s'", 0, true, Kind::Text, 7, "it's"},  // the backslash takes the quote
        {"'a\\'b'", 0, false, Kind::Text, 4, "a\\"},   // without escapes the quote closes
        {"'a\"b'", 0, true, Kind::Text, 5, "a\"b"},    // the other quote is plain text
        {"\\d d", 0, true, Kind::Text, 2, "d"},
        {"%d", 0, false, Kind::Single, 2, "d"},
        {"'abc", 0, true, Kind::Invalid, 0, ""},
        {"'ab\\", 0, true, Kind::Invalid, 0, ""},  // a trailing escape leaves it unclosed
        {"mm\\", 2, false, Kind::Invalid, 0, ""},
        {"%", 0, true, Kind::Invalid, 0, ""},
        {"%%", 0, true, Kind::Invalid, 0, ""},
        {"dd", 0, true, Kind::None, 0, ""},
    };
    for (const Row& row : rows) {
        std::string out = ">";
        const FormatLiteral literal = FormatLiteral::Read(row.format, row.at, row.quoteEscapes, out);
        EXPECT_EQ(literal.kind, row.kind) << row.format;
        if (row.kind == Kind::Invalid) continue;  // the callers drop what an invalid one appended
        EXPECT_EQ(literal.length, row.length) << row.format;
        if (row.kind == Kind::Single) {
            EXPECT_EQ(literal.single, row.text) << row.format;
            EXPECT_EQ(out, ">") << row.format;
        } else {
            EXPECT_EQ(out, std::string(">") + row.text) << row.format;
        }
    }
}

}  // namespace
