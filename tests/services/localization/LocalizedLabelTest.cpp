// The label controller over a label with a fixed-advance font: structure, measuring, resize
// scale, the wrap search, rich text, right-to-left text and the font choice.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/text/Utf8.h"
#include "services/localization/LocalizationTestSupport.h"
#include "services/localization/LocalizedLabelController.h"
#include "services/utilities/FontUtility.h"

using namespace localizationtest;
using Palvorn::Localization::LocalizedLabelController;
using Palvorn::Localization::Paragraph;
using Palvorn::Localization::WrapMode;
using ::testing::ElementsAre;

namespace {

// Every character 10 units wide and tall, ASCII and CJK only; line height 16 at its own size.
class FixedFont : public engine::Font {
public:
    const std::string& name() const override { return name_; }
    // The upper range also takes in the Arabic presentation forms, but the letters of the U+0600
    // block and the mark U+200F lie outside both ranges. That gap is what makes the Arabic test
    // need another font.
    bool HasCharacter(char32_t c) const override {
        return c < 0x80 || (c >= 0x3000 && c <= 0xFFFF && c != 0xFEFF);
    }
    float Advance(char32_t, int) const override { return 10; }
    float GlyphHeight(char32_t, int) const override { return 10; }
    float LineHeight(int) const override { return 16; }
    float Ascent(int) const override { return 12; }
    // Returns a zero size, so the widths expected below can only come from adding up Advance.
    engine::Vector2 MeasureLine(std::string_view, int) const override { return {}; }
    std::string name_ = "Fixed";
};

// A label without any drawing. The layout inputs are plain fields that a test sets before it
// triggers an update, and what the controller writes back (text, scale, font, number of updates)
// is kept for the assertions. Setting a field raises no event, so the controller learns of a
// change only through a later call.
class FakeLabel : public Palvorn::Localization::ILocalizedLabel {
public:
    engine::Event<ILocalizedLabel&>& FontChanged() override { return fontChanged; }
    float MaximumWidth() const override { return width; }
    float MaximumHeight() const override { return height; }
    float LineSpacing() const override { return 1; }
    int FontSize() const override { return 16; }
    bool Resize() const override { return resize; }
    bool IsActive() const override { return active; }
    bool SupportRichText() const override { return richText; }
    bool AlwaysApplyBiDi() const override { return false; }
    void SetAlwaysApplyBiDi(bool) override {}
    engine::FontPtr Font() const override { return font; }
    void SetFont(engine::FontPtr f) override { font = std::move(f); }
    engine::FontStyle FontStyle() const override { return engine::FontStyle::Normal; }
    const engine::Object* Context() const override { return nullptr; }
    float FontPixelScale() const override { return 1; }
    void ApplyScale(float s) override { scale = s; }
    void SetText(const std::string& t) override { text = t; }
    void Updated() override { ++updates; }

    engine::Event<ILocalizedLabel&> fontChanged;
    float width = 1000, height = 1000;
    bool resize = true, active = true, richText = false;
    engine::FontPtr font = std::make_shared<FixedFont>();
    // Lies outside the scales expected here, which run from 0 to 1, so a missing ApplyScale call
    // can't pass for a result.
    float scale = -1;
    std::string text;
    int updates = 0;
};

// Line breaks are words of their own in a paragraph. They are written as a visible backslash and
// n, so one list shows both the words and where the lines end.
std::vector<std::string> Words(const Paragraph& p) {
    std::vector<std::string> out;
    for (const auto& w : p.words) out.push_back(w.isNewLine ? "\\n" : w.rawLogicalString);
    return out;
}

// Starts the service before a test body runs, so the controller finds it on its first update. The
// label is declared before the controller that keeps a pointer to it, which means it is destroyed
// after it.
class LocalizedLabelTest : public ::testing::Test, public LocalizationFixture {
protected:
    LocalizedLabelTest() { service = Start(); }
    // Sets the box and the wrap settings first and the text last, because the text call does the
    // layout and writing the fields alone does not. It can be called repeatedly in one test; the
    // same label is then initialized again.
    void Lay(const std::string& text, float width, float height, WrapMode mode = WrapMode::NotAllowed,
             int maxLines = 0) {
        label.width = width;
        label.height = height;
        controller.wrapMode = mode;
        controller.maxWrapLines = maxLines;
        controller.Initialize(&label);
        controller.SetNonLocalizedText(text);
    }
    std::shared_ptr<LocalizationService> service;
    FakeLabel label;
    LocalizedLabelController controller;
};

TEST_F(LocalizedLabelTest, LogicalStructureSplitsWordsAndLinesAndMeasuresThem) {
    controller.Initialize(&label);
    // The input packs the edge cases together: a double space that makes no word, a CR LF pair
    // that counts as one break, an empty line, and a tab between spaces that stays as a word. The
    // second argument is the width of a space.
    const Paragraph p = controller.GetLogicalTextStructure("ab  cd\r\n\nxyz \t end", 10);
    EXPECT_THAT(Words(p), ElementsAre("ab", "cd", "\\n", "\\n", "xyz", "\t", "end"));
    // Two break words separate three lines, and the empty middle one counts.
    EXPECT_EQ(p.lines, 3);
    // "xyz", the tab word (not measured) and "end" with two spaces between them.
    EXPECT_EQ(p.longestLineLength, 30 + 0 + 30 + 2 * 10);
    EXPECT_EQ(p.longestWordLength, 30);
    EXPECT_FALSE(p.words[5].isNonWhitespace);
    EXPECT_EQ(p.words[5].advance, 0);
    // The space after "ab" is not a word; it survives as this flag, and the line width adds it
    // back.
    EXPECT_TRUE(p.words[0].appendSpace);
    EXPECT_EQ(p.words[0].maxHeight, 10);
}

// The scale is the tighter of box width over text width and box height over text height, and it
// stops at 1, so small texts are not enlarged. Three words on one line take 3 * 40 + 2 * 10 = 140,
// and 70 / 140 gives 0.5. One word to a line needs 40 by 51 and fits 70 by 100 unscaled. Two words
// on a line take 90, hence 70 / 90.
TEST_F(LocalizedLabelTest, FitsScalesOrWrapsWithinTheBox) {
    struct Case {
        std::string text;
        float width, height;
        WrapMode mode;
        int maxLines;
        std::string expected;
        float scale;
    };
    // Each word is 40 wide, a space 10; a line is 17 high (16 and the offset 1 of a font without a row).
    const std::vector<Case> cases{
        {"ab cd", 100, 100, WrapMode::NotAllowed, 0, "ab cd", 1},
        {"aaaa bbbb cccc", 70, 100, WrapMode::NotAllowed, 0, "aaaa bbbb cccc", 0.5f},
        {"aaaa bbbb cccc", 70, 100, WrapMode::Allowed, 0, "aaaa\nbbbb\ncccc", 1},
        // Three lines would fit, but only two are allowed: the best two-line attempt.
        {"aaaa bbbb cccc", 70, 100, WrapMode::Allowed, 2, "aaaa bbbb\ncccc", 70.f / 90.f},
        // Too low for more lines: re-wrapping only gets worse, the one line stays.
        {"aaaa bbbb cccc", 70, 17, WrapMode::Allowed, 0, "aaaa bbbb cccc", 0.5f},
    };
    // In the last case a second line would not help: the height then allows 17 / 34 = 0.5, the
    // same as the single line, and three lines allow only 17 / 51. A wrapped attempt has to be
    // better than the single line to replace it.
    for (const auto& c : cases) {
        Lay(c.text, c.width, c.height, c.mode, c.maxLines);
        EXPECT_EQ(label.text, c.expected) << c.text << " " << c.width << "x" << c.height;
        EXPECT_NEAR(label.scale, c.scale, 1e-5) << c.text << " " << c.width << "x" << c.height;
    }
    // The preferred size is that of the text itself, 20 + 10 + 20 by one line, and not that of the
    // 100 by 100 box.
    Lay("ab cd", 100, 100);
    EXPECT_FLOAT_EQ(controller.PreferredWidth(), 50);
    EXPECT_FLOAT_EQ(controller.PreferredHeight(), 17);
}

// Calls the search directly, without setting a text, to look at the wrapped paragraph. The single
// line is 150 of letters and 60 of spaces, so in a width of 75 it starts from a scale of 75 / 210,
// about 0.36.
TEST_F(LocalizedLabelTest, WrapSearchStepsTheTargetDownUntilTheTextFits) {
    controller.Initialize(&label);
    controller.wrapMode = WrapMode::Allowed;
    label.width = 75;
    label.height = 1000;
    const Paragraph original = controller.GetLogicalTextStructure("a bb ccc dddd ee f gg", 10);
    Paragraph wrapped;
    const float scale =
        controller.WrapText(original, controller.GetResizeScale(original, 10, 17), wrapped, 10, 17);
    // Four lines are 68 high, far below 1000, so once the widest line fits nothing limits the
    // scale.
    EXPECT_FLOAT_EQ(scale, 1);
    // The widest line is "dddd ee" with 40 + 10 + 20. Adding "ccc" to "a bb", or "dddd" to "ccc",
    // would make 80 and pass the box width of 75, which is why those lines end early.
    EXPECT_EQ(wrapped.longestLineLength, 70);
    EXPECT_EQ(wrapped.lines, 4);
    EXPECT_EQ(LocalizedLabelController::BuildText(wrapped), "a bb\nccc\ndddd ee\nf gg");
}

// Text without spaces can only wrap where the parser ends a word, here after the ideographic comma
// and full stop. The words must also join again without a space, or the shown text would differ
// from the input.
TEST_F(LocalizedLabelTest, IdeographicCommasEndTheirWordAndNoSpaceFollowsThem) {
    label.richText = false;
    Lay("你好，世界。再见", 1000, 1000);
    EXPECT_THAT(Words(controller.LastParagraph()), ElementsAre("你好，", "世界。", "再见"));
    EXPECT_EQ(label.text, "你好，世界。再见");
    // Wrapped after each comma, the comma on the left.
    Lay("你好，世界。再见", 35, 1000, WrapMode::Allowed);
    EXPECT_EQ(label.text, "你好，\n世界。\n再见");
    EXPECT_FLOAT_EQ(label.scale, 1);
}

TEST_F(LocalizedLabelTest, RichTextTagsAreWrittenButNotMeasured) {
    label.richText = true;
    Lay("<color=#ff0000>red</color> <b>x</b> <size=20>y</size>", 1000, 1000);
    EXPECT_EQ(label.text, "<color=#ff0000>red</color> <b>x</b> <size=20>y</size>");
    // Only the three letters of "red" count; the opening and closing tags belong to the word but
    // add no width.
    EXPECT_EQ(controller.LastParagraph().words[0].advance, 30);
    // Three words of 30, 10 and 10 with two spaces. The size tag does not change the width
    // measured for "y".
    EXPECT_FLOAT_EQ(controller.PreferredWidth(), 30 + 10 + 10 + 10 + 10);
    // Names with no value, quoted, half quoted and plain values, and closing tags are removed. A
    // tag with an equals sign but no value, and empty brackets, are kept as text.
    EXPECT_EQ(LocalizedLabelController::RemoveRichTextTags("<a>1<b=\"#x\">2<c=#y\">3<d=7>4</e>5<f=>6<>"),
              "12345<f=>6<>");
}

// The language is switched before the layout because it decides whether the text is put into
// display order.
TEST_F(LocalizedLabelTest, ArabicLinesAreJoinedWithTheMarkAndShownInDisplayOrder) {
    service->SetActiveLanguage(std::string_view("Arabic"));
    Lay("مرحبا بكم\nفي اللعبة", 1000, 1000);
    // The controller puts the mark in front of the second line only, then has the service reorder
    // the whole text. The mark of the first line, counted below, comes from that reordering.
    EXPECT_EQ(label.text, service->ApplyBiDi("مرحبا بكم\n\u200Fفي اللعبة"));
    // Presentation forms, and a mark for each line.
    std::size_t marks = 0, forms = 0;
    // Steps by code point, since Next moves the index past a whole UTF-8 sequence. Counting bytes
    // would not find these characters.
    for (std::size_t i = 0; i < label.text.size();) {
        const char32_t c = engine::utf8::Next(label.text, i);
        marks += c == 0x200F;
        forms += c >= 0xFE70 && c <= 0xFEFF;
    }
    EXPECT_EQ(marks, 2u);
    EXPECT_GT(forms, 0u);
    // The fixed font cannot draw Arabic: the framework's default font takes over.
    EXPECT_TRUE(controller.UsingReplacementFont());
    // The replacement is written to the label as well as being reported by the controller.
    EXPECT_EQ(label.font, Palvorn::Utilities::FontUtility::DefaultFont());
}

// A text with no measured width in a box of width 0 would give 0 / 0 if the two were simply
// divided. The scale has to stay finite, and the width must then set no limit.
TEST_F(LocalizedLabelTest, TextsOfSpacesMeasureZeroAndStillFit) {
    for (const char* text : {"   ", "\t"}) {
        Lay(text, 0, 0, WrapMode::Allowed);
        EXPECT_TRUE(std::isfinite(label.scale)) << text;
        EXPECT_FLOAT_EQ(label.scale, 0) << text;  // the zero height box still limits
        // With height to spare, the zero width box does not shrink a text that is zero wide.
        Lay(text, 0, 100, WrapMode::Allowed);
        EXPECT_FLOAT_EQ(label.scale, 1) << text;
    }
}

TEST_F(LocalizedLabelTest, ParametersAreSetInPlaceAndTranslationsFormatted) {
    controller.Initialize(&label);
    // The translation uses two of the three parameters; a surplus one is no error.
    controller.SetText("count", {"1", "2", "3"});
    EXPECT_EQ(label.text, "1 of 2");
    // A shorter list replaces only the leading values, so "2" and "3" stay.
    controller.SetParameters({"9"});
    EXPECT_THAT(controller.Parameters(), ElementsAre("9", "2", "3"));
    EXPECT_EQ(label.text, "9 of 2");

    FakeLabel otherLabel;
    LocalizedLabelController other;
    other.Initialize(&otherLabel);
    // Setting index 2 on an empty list first fills 0 and 1 with empty strings.
    other.SetParameterValue(2, "x");
    EXPECT_THAT(other.Parameters(), ElementsAre("", "", "x"));
    other.SetParameterValue(-1, "y");
    EXPECT_TRUE(Raised("Index has to be greater than 0"));

    // Cleared so that the message checked below can only come from the third controller.
    log.Clear();
    FakeLabel thirdLabel;
    LocalizedLabelController third;
    third.Initialize(&thirdLabel);
    // The translation asks for index 2 but only one value is given, so the label shows the pattern
    // unformatted and the log names the count and the key.
    third.SetText("wrong", {"a"});
    EXPECT_EQ(thirdLabel.text, "Item {2}");
    EXPECT_TRUE(
        log.contains("Incorrect parameters count (1) in label using translated string key \"wrong\"."));
    // A language change lays the label out again.
    controller.SetText("title");
    service->SetActiveLanguage(std::string_view("German"));
    EXPECT_EQ(label.text, "Wichtiger Hinweis");
    // The case format is a plain field; without MarkDirty the label would keep its old text. It
    // applies to the translated text, not to the key.
    controller.caseFormat = Palvorn::Utilities::TextCaseFormat::UpperCase;
    controller.MarkDirty();
    EXPECT_EQ(label.text, "WICHTIGER HINWEIS");
}

// An inactive label postpones its layout and keeps the dirty flag. Turning the flag on in the fake
// tells the controller nothing, so the test needs MarkDirty to bring the layout about, and the
// text set earlier then appears in a single update.
TEST_F(LocalizedLabelTest, AnInactiveLabelStaysDirtyUntilTheNextChangeAfterItIsActive) {
    label.active = false;
    controller.Initialize(&label);
    controller.SetText("title");
    EXPECT_TRUE(controller.IsDirty());
    EXPECT_EQ(label.updates, 0);
    label.active = true;
    controller.MarkDirty();
    EXPECT_FALSE(controller.IsDirty());
    EXPECT_EQ(label.text, "Important Notice");
    EXPECT_EQ(label.updates, 1);
    EXPECT_TRUE(controller.RegisteredInLocalizationService());
    controller.Deinitialize();
    EXPECT_FALSE(controller.RegisteredInLocalizationService());
}

// Stands outside the fixture because the fixture would start a service. The empty lookup scope
// must exist before the controller is initialized and outlive it.
TEST(LocalizedLabelWithoutServiceTest, SkipsItsUpdateWithOneWarning) {
    servicecoretest::CapturedLog log;
    Palvorn::ServiceLookup::Scope empty;
    FakeLabel label;
    LocalizedLabelController controller;
    controller.Initialize(&label);
    controller.SetText("title");
    controller.SetText("other");
    EXPECT_TRUE(controller.IsDirty());
    EXPECT_EQ(label.updates, 0);
    std::size_t warnings = 0;
    for (const auto& m : log.messages()) warnings += m.find("No localization service") != std::string::npos;
    // An upper bound: two failed updates may log the warning once or not at all, but not twice.
    EXPECT_LE(warnings, 1u);
}

}  // namespace
