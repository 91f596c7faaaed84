/*
 * Measures, resolves and breaks text with real DejaVu faces and a CJK fallback face. Glyph widths
 * come from the font files, so the main wrapping cases build their box widths out of measured text
 * instead of fixed numbers. Font::Default() is one shared object; the tests that add fallbacks do
 * so on other fonts, which leaves it unchanged for the rest.
 */
#include <gtest/gtest.h>

#include "engine/diag/Debug.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TtfFont.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"

using namespace engine;

TEST(Font, DefaultDejaVuMetricsAreSane) {
    const FontPtr font = Font::Default();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name(), "DejaVuSans");
    EXPECT_EQ(Font::Default(), font);
    EXPECT_TRUE(font->HasCharacter(U'A'));
    EXPECT_TRUE(font->HasCharacter(U'ä'));
    EXPECT_FALSE(font->HasCharacter(U'\u4E00'));  // no CJK in DejaVu
    const float a20 = font->Advance(U'A', 20), a40 = font->Advance(U'A', 40);
    EXPECT_GT(a20, 0);
    EXPECT_NEAR(a40, 2 * a20, 2);
    EXPECT_GT(font->Advance(U'W', 20), font->Advance(U'i', 20));
    EXPECT_GT(font->GlyphHeight(U'A', 20), 10);
    EXPECT_LT(font->GlyphHeight(U'A', 20), font->LineHeight(20));
    EXPECT_GT(font->Ascent(20), 0);
    EXPECT_GE(font->LineHeight(20), font->Ascent(20));
    EXPECT_NEAR(font->LineHeight(40), 2 * font->LineHeight(20), 2);

    const Vector2 hello = font->MeasureLine("Hello", 20);
    const Vector2 world = font->MeasureLine("Hello world", 20);
    EXPECT_GT(hello.x, 0);
    EXPECT_GT(world.x, hello.x + font->Advance(U' ', 20));
    EXPECT_EQ(hello.y, font->LineHeight(20));
    EXPECT_EQ(font->MeasureLine("", 20).x, 0);
}

TEST(Font, LoadsByNameAndFallsBackToTheDefault) {
    const FontPtr bold = Font::Load("DejaVuSans-Bold");
    ASSERT_TRUE(bold);
    EXPECT_NE(bold, Font::Default());
    EXPECT_GT(bold->MeasureLine("Merge", 30).x, Font::Default()->MeasureLine("Merge", 30).x);
    LogCapture log;
    Debug::SetEchoToStderr(false);
    // An unknown name isn't an error to the caller: it gets the shared default object, and the
    // name goes to the log.
    EXPECT_EQ(Font::Load("NoSuchFace"), Font::Default());
    EXPECT_TRUE(log.contains("NoSuchFace"));
    Debug::SetEchoToStderr(true);
}

TEST(Font, FallbacksServeMissingCharacters) {
    std::string error;
    auto mono = TtfFont::Open(TOLVANNE_FONT_DIR "/DejaVuSansMono.ttf", "mono", &error);
    ASSERT_TRUE(mono) << error;
    // The mathematical font has glyphs the sans font lacks; borrow one.
    auto math = TtfFont::Open(TOLVANNE_FONT_DIR "/DejaVuMathTeXGyre.ttf", "math", &error);
    ASSERT_TRUE(math) << error;
    char32_t missing = 0;
    // The loop ends at the first character that math has and mono lacks, so the test doesn't
    // depend on which glyphs a given font release holds.
    for (char32_t c = 0x1D400; c < 0x1D500 && !missing; ++c)
        if (!mono->HasCharacter(c) && math->HasCharacter(c)) missing = c;
    ASSERT_NE(missing, 0u);
    // Without fallbacks the font itself is the answer even for a character it lacks, so the caller
    // still gets a font to work with.
    EXPECT_EQ(&ResolveFont(*mono, missing), mono.get());
    mono->fallbacks.push_back(math);
    EXPECT_EQ(&ResolveFont(*mono, missing), math.get());
    EXPECT_EQ(&ResolveFont(*mono, U'A'), mono.get());
    EXPECT_EQ(TtfFont::Open("/nonexistent.ttf", "x", &error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(TextLayout, WrapsOnWordBoundaries) {
    const FontPtr font = Font::Default();
    const float word = TextLayout::LineWidth(*font, 20, U"merge");
    const float space = font->Advance(U' ', 20);
    // Room for two words per line.
    auto lines = TextLayout::Lines(*font, 20, "merge merge merge merge merge", 2 * word + space + 1, true);
    // Five words at two a line make 2 + 2 + 1. The space at a break belongs to neither line: it is
    // missing from the text and from the width.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].text, U"merge merge");
    EXPECT_EQ(lines[2].text, U"merge");
    EXPECT_NEAR(lines[0].width, 2 * word + space, 1);
    // A word wider than the box stays whole; explicit breaks always break; no wrap keeps lines.
    lines = TextLayout::Lines(*font, 20, "extraordinarily long", word, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].text, U"extraordinarily");
    lines = TextLayout::Lines(*font, 20, "one\ntwo three", 1000, true);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].text, U"two three");
    EXPECT_EQ(TextLayout::Lines(*font, 20, "merge merge merge", 10, false).size(), 1u);
    const Vector2 pref = TextLayout::PreferredSize(*font, 20, "a\nb\nc", 100, true, 1.5f);
    // Spacing applies between lines, not before the first: 1 + 1.5 + 1.5 = 4 line heights.
    EXPECT_NEAR(pref.y, font->LineHeight(20) * 4, 0.01);
}

// A paragraph wider than its box: Japanese breaks between characters (never before its closing
// punctuation), Latin only at spaces; every line fits and nothing is lost. The label's own
// measuring breaks the same lines as the renderer.
TEST(TextLayout, WrapsCjkBetweenCharactersAndLatinAtSpaces) {
    const FontPtr font = Font::LoadSeparate("DejaVuSans");
    const FontPtr cjk = Font::LoadSeparate("DroidSansFallbackFull");
    ASSERT_TRUE(font);
    ASSERT_TRUE(cjk) << "fonts-droid-fallback is not installed";
    // The sans face has no CJK glyphs, so the Japanese characters are measured with the fallback.
    font->fallbacks = {cjk};
    struct Case {
        const char* text;
        bool cjk;
    } cases[] = {
        {"アイテムを三つ合わせると、次のレベルのアイテムになります。", true},
        {"日本語と中文の説明が、パネルの右端で折り返されること。", true},
        {"Merge three items of a kind to make the next level", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::u32string all = utf8::Decode(c.text);
        // A third of the whole width, so the text needs about three lines or more, whatever the
        // glyphs measure.
        const float box = TextLayout::LineWidth(*font, 20, all) / 3;
        const auto lines = TextLayout::Lines(*font, 20, c.text, box, true);
        EXPECT_GE(lines.size(), 3u);
        std::u32string joined;
        for (const auto& line : lines) {
            EXPECT_LE(line.width, box + 0.01f) << utf8::Encode(line.text);
            EXPECT_NEAR(line.width, TextLayout::LineWidth(*font, 20, line.text), 0.01f);
            // The checks of front() and back() below need at least one character, so an empty line
            // stops the test here.
            ASSERT_FALSE(line.text.empty());
            EXPECT_NE(line.text.front(), U'、');
            EXPECT_NE(line.text.front(), U'。');
            EXPECT_NE(line.text.front(), U' ');
            EXPECT_NE(line.text.back(), U' ');
            // A Latin break swallows the space it falls on, so joining puts one back; a Japanese
            // break swallows nothing. The joined text must then equal the original, which shows
            // that no character was lost or doubled.
            if (!joined.empty() && !c.cjk) joined += U' ';
            joined += line.text;
        }
        EXPECT_EQ(utf8::Encode(joined), c.text);
        EXPECT_EQ(Text::BreakLines(c.text, *font, 20, box).size(), lines.size());
    }
}
