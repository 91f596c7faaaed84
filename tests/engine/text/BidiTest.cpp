// Right-to-left text made ready for a glyph-by-glyph renderer.
#include <gtest/gtest.h>

#include "engine/text/Bidi.h"

namespace {

using engine::text::Bidi;
using engine::text::BidiData;

TEST(BidiTest, ConvertsLogicalToDisplayOrder) {
    const Bidi bidi;
    struct Case {
        const char* logical;
        const char* visual;
    };
    const Case cases[] = {
        {"plain text", "plain text"},
        {"", ""},
        // Hebrew has no joining forms: reversed.
        {"\u05D0\u05D1\u05D2", "\u05D2\u05D1\u05D0"},
        // Digits keep their reading order; brackets are mirrored.
        {"\u05D0 (12)", "(12) \u05D0"},
        // Latin inside right-to-left text stays left to right.
        {"\u05D0 abc \u05D1", "\u05D1 abc \u05D0"},
        // Each line is its own paragraph and keeps its place.
        {"\u05D0\u05D1\nab", "\u05D1\u05D0\nab"},
        // Arabic letters take their joined forms: beh initial, alef final; lam-alef joins into one.
        {"\u0628\u0627", "\uFE8E\uFE91"},
        {"\u0644\u0627", "\uFEFB"},
    };
    for (const auto& c : cases) EXPECT_EQ(bidi.LogicalToVisual(c.logical), c.visual) << c.logical;
    // Not UTF-8: unchanged.
    EXPECT_EQ(bidi.LogicalToVisual("\xFF\xFE"), "\xFF\xFE");
}

TEST(BidiTest, OptionsSwitchShapingAndMirroringAndANewerUnicodeIsRefused) {
    Bidi bidi;
    ASSERT_TRUE(bidi.SetData(BidiData{false, false, false, ""}));
    EXPECT_EQ(bidi.LogicalToVisual("\u0628\u0627"), "\u0627\u0628");
    EXPECT_EQ(bidi.LogicalToVisual("\u05D0 (1)"), ")1( \u05D0");  // reordered, brackets not mirrored
    std::string error;
    EXPECT_FALSE(bidi.SetData(BidiData{true, true, false, "99.0"}, &error));
    EXPECT_NE(error.find("99.0"), std::string::npos);
    EXPECT_FALSE(bidi.Data().shapeArabic);  // the earlier data stays
    EXPECT_TRUE(bidi.SetData(BidiData{true, true, true, Bidi::LibraryUnicodeVersion()}));
    EXPECT_EQ(bidi.LogicalToVisual("\u200F\u05D0\u05D1"), "\u05D1\u05D0");  // controls removed
}

TEST(BidiTest, FindsStronglyRightToLeftCharacters) {
    EXPECT_TRUE(Bidi::HasRightToLeft("abc \u05D0"));
    EXPECT_TRUE(Bidi::HasRightToLeft("\u0627"));
    EXPECT_FALSE(Bidi::HasRightToLeft("abc \u0660 123"));  // Arabic-Indic digits are weak
    EXPECT_FALSE(Bidi::HasRightToLeft(""));
}

}  // namespace
