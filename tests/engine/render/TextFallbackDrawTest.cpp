// A font's fallback list decides which glyphs its texts draw, also for a text drawn again
// unchanged in the next frames (whose layout the rasterizer keeps); the two Droid fallback fonts
// between them draw Japanese, Chinese and Korean.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/Font.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/render/Texture.h"
#include "engine/text/Utf8.h"

using namespace engine;

namespace {

int Ink(const Texture& t) {
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
        for (int x = 0; x < t.width(); ++x)
            if (t.GetPixel(x, y).r < 128) ++n;
    return n;
}

Texture Drawn(const DrawList& list) {
    Texture t("t", 400, 100);
    SoftwareRasterizer::DrawFrame(list, t, Color32{255, 255, 255, 255});
    return t;
}

DrawList OneText(const std::string& utf8, const FontPtr& font) {
    DrawText text;
    text.text = utf8;
    text.font = font;
    text.size = 40;
    text.corners = {Vector2{0, 0}, Vector2{0, 100}, Vector2{400, 100}, Vector2{400, 0}};
    DrawList list;
    list.items.emplace_back(text);
    return list;
}

TEST(TextFallbackDraw, AChangedFallbackListRedrawsTheSameText) {
    const FontPtr font = Font::LoadSeparate("DejaVuSans");
    const FontPtr cjk = Font::LoadSeparate("DroidSansFallbackFull");
    ASSERT_TRUE(font);
    ASSERT_TRUE(cjk) << "fonts-droid-fallback is not installed";
    const DrawList list = OneText("日本語 中文", font);
    const auto missing = Drawn(list).pixels();  // DejaVu Sans has none of these glyphs
    font->fallbacks = {cjk};
    const Texture drawn = Drawn(list);
    EXPECT_FALSE(drawn.pixels() == missing);
    EXPECT_GT(Ink(drawn), 200);
    EXPECT_TRUE(Drawn(list).pixels() == drawn.pixels());
    font->fallbacks.clear();
    EXPECT_TRUE(Drawn(list).pixels() == missing);
}

TEST(TextFallbackDraw, EachScriptHasAFallbackFileThatDrawsItsOwnGlyphs) {
    struct Case {
        const char* file;
        const char* text;  // distinct characters: each draws a glyph of its own, none a missing-glyph box
    } cases[] = {{"DroidSansFallbackFull", "日本語简体繁體"}, {"DroidSansFallback", "한국어입니다"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const FontPtr font = Font::LoadSeparate(c.file);
        ASSERT_TRUE(font);
        std::vector<std::vector<Color32>> looks;
        const std::string text = c.text;
        for (size_t i = 0; i < text.size();) {
            const size_t start = i;
            EXPECT_TRUE(font->HasCharacter(utf8::Next(text, i)));
            const Texture t = Drawn(OneText(text.substr(start, i - start), font));
            EXPECT_GT(Ink(t), 20);
            for (const auto& seen : looks) EXPECT_FALSE(seen == t.pixels()) << text.substr(start, i - start);
            looks.push_back(t.pixels());
        }
    }
    // The full file lacks most Hangul: it would draw boxes.
    EXPECT_FALSE(Font::LoadSeparate("DroidSansFallbackFull")->HasCharacter(U'한'));
}

}  // namespace
