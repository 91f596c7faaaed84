// The language menu end to end: opened through its proxy, every language under its own name with
// English marked; choosing Russian switches the game's texts and the time texts' units; with
// Japanese and Korean the main font draws their glyphs through its fallback font (read back from
// the screenshots' pixels); English again shows English.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/HeadlessRunSupport.h"
#include "engine/render/ImageDecoder.h"

namespace {

using hosttest::DataDir;
using hosttest::DumpsOf;
using hosttest::RunHeadlessGame;

constexpr const char* kTapRussian = "Нажмите на предмет на поле, чтобы узнать, что он делает.";
constexpr const char* kTapJapanese = "ボード上のアイテムをタップすると、その働きがわかります。";
constexpr const char* kTapKorean = "보드의 아이템을 탭하면 무엇을 하는지 볼 수 있습니다.";
constexpr const char* kTapEnglish = "Tap an item on the board to see what it does.";

// The scene object showing this text.
const nlohmann::json* WithText(const nlohmann::json& scene, const std::string& text) {
    for (const auto& s : scene)
        for (const auto& o : s["objects"])
            if (o.contains("text") && o["text"] == text && o.value("visible", true)) return &o;
    return nullptr;
}

// The glyphs drawn in the rect (screen pixels from the bottom-left): pixels that differ clearly
// from the rect's background, cut into runs of inked columns. Missing glyphs would draw nothing or
// the same box again and again; drawn glyphs give runs of many different looks.
struct Ink {
    int pixels = 0;
    int distinctRuns = 0;
};
Ink InkOf(const std::string& file, const nlohmann::json& rect) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const auto texture = engine::ImageDecoder::Decode(bytes, file);
    if (!texture) return {-1, 0};
    const int x0 = std::max(0, static_cast<int>(rect[0].get<double>()));
    const int y0 = std::max(0, static_cast<int>(rect[1].get<double>()));
    const int x1 = std::min(texture->width(), x0 + static_cast<int>(rect[2].get<double>()));
    const int y1 = std::min(texture->height(), y0 + static_cast<int>(rect[3].get<double>()));
    const auto background = texture->GetPixel(x0 + 1, y0 + 1);
    auto inked = [&](int x, int y) {
        const auto p = texture->GetPixel(x, y);
        return std::abs(p.r - background.r) + std::abs(p.g - background.g) + std::abs(p.b - background.b) >
               90;
    };
    Ink ink;
    std::vector<std::vector<bool>> runs;  // each run's inked pixels, column by column
    std::vector<bool> run;
    for (int x = x0; x < x1; ++x) {
        std::vector<bool> column;
        bool any = false;
        for (int y = y0; y < y1; ++y) {
            column.push_back(inked(x, y));
            if (column.back()) {
                any = true;
                ++ink.pixels;
            }
        }
        if (any) run.insert(run.end(), column.begin(), column.end());
        if ((!any || x + 1 == x1) && !run.empty()) {
            if (std::find(runs.begin(), runs.end(), run) == runs.end()) runs.push_back(run);
            run.clear();
        }
    }
    ink.distinctRuns = static_cast<int>(runs.size());
    return ink;
}

TEST(LanguageMenuHeadless, ListsTheLanguagesSwitchesTextsAndDrawsJapaneseAndKoreanGlyphs) {
    DataDir dir("language_menu");
    const std::string japaneseShot = (dir.path / "japanese.png").string();
    const std::string koreanShot = (dir.path / "korean.png").string();
    const std::string englishShot = (dir.path / "english.png").string();
    const auto dumps = RunHeadlessGame(dir,
                                       "frames 3\nprivacy-popup accept\nwait 4\n"
                                       "dump language-menu\n"
                                       "language-menu open\n"
                                       "wait 1\n"
                                       "dump language-menu\n"
                                       "dump time-text 3700\n"
                                       "language-menu choose Russian\n"
                                       "dump language-menu\n"
                                       "language-menu close\n"
                                       "wait 1\n"
                                       "language-menu open\n"
                                       "wait 1\n"
                                       "dump language-menu\n"
                                       "dump info-panel\n"
                                       "dump time-text 3700\n"
                                       "language-menu choose Japanese\n"
                                       "key Escape\n"
                                       "wait 1\n"
                                       "dump language-menu\n"
                                       "dump info-panel\n"
                                       "dump scene\n"
                                       "screenshot " +
                                           japaneseShot +
                                           "\n"
                                           "language-menu open\n"
                                           "language-menu choose Korean\n"
                                           "language-menu close\n"
                                           "wait 1\n"
                                           "dump scene\n"
                                           "screenshot " +
                                           koreanShot +
                                           "\n"
                                           "language-menu open\n"
                                           "language-menu choose English\n"
                                           "language-menu close\n"
                                           "wait 1\n"
                                           "dump language-menu\n"
                                           "dump info-panel\n"
                                           "dump time-text 3700\n"
                                           "dump scene\n"
                                           "screenshot " +
                                           englishShot + "\n");
    const auto menu = DumpsOf(dumps, "languageMenu");
    const auto panel = DumpsOf(dumps, "infoPanel");
    const auto time = DumpsOf(dumps, "timeText");
    const auto scenes = DumpsOf(dumps, "scenes");
    ASSERT_EQ(menu.size(), 6u);
    ASSERT_EQ(panel.size(), 3u);
    ASSERT_EQ(time.size(), 3u);
    ASSERT_EQ(scenes.size(), 3u);

    // Closed at start; opened, every language under its own name, English marked, the CJK rows in
    // the fallback font.
    EXPECT_FALSE(menu[0]["shown"].get<bool>());
    EXPECT_EQ(menu[0]["currentLanguage"], "English");
    EXPECT_TRUE(menu[1]["shown"].get<bool>());
    EXPECT_TRUE(menu[1]["backCommand"].get<bool>());
    EXPECT_EQ(menu[1]["title"], "Language");
    const std::vector<std::vector<std::string>> expected = {
        {"English", "English", "true", ""},
        {"Russian", "Русский", "false", ""},
        {"Japanese", "日本語", "false", "cjk"},
        {"Chinese Simplified", "简体中文", "false", "cjk"},
        {"Chinese Traditional", "繁體中文", "false", "cjk"},
        {"Korean", "한국어", "false", "cjk"}};
    auto rows = [](const nlohmann::json& m) {
        std::vector<std::vector<std::string>> out;
        for (const auto& r : m["rows"])
            out.push_back({r["language"], r["name"], r["current"].get<bool>() ? "true" : "false",
                           r["specialFont"].is_null() ? "" : "cjk"});
        return out;
    };
    EXPECT_EQ(rows(menu[1]), expected);
    EXPECT_EQ(menu[1]["rows"][2]["specialFont"], "DroidSansFallbackFull");
    EXPECT_EQ(menu[1]["rows"][5]["specialFont"], "DroidSansFallback");  // the full file lacks Hangul
    EXPECT_EQ(menu[1]["fonts"]["black"]["fallbacks"], nlohmann::json::array());

    // Russian: the rows are rebuilt with the mark on Russian, the texts, the open menu's title and
    // the time units switch at once.
    EXPECT_EQ(menu[2]["currentLanguage"], "Russian");
    EXPECT_EQ(menu[2]["title"], "Язык");
    EXPECT_EQ(menu[2]["rows"].size(), 6u);
    EXPECT_TRUE(menu[2]["rows"][1]["current"].get<bool>());
    EXPECT_FALSE(menu[2]["rows"][0]["current"].get<bool>());
    EXPECT_EQ(menu[2]["rows"][1]["name"], "Русский");
    EXPECT_EQ(menu[3]["title"], "Язык");
    EXPECT_TRUE(menu[3]["rows"][1]["current"].get<bool>());
    EXPECT_EQ(panel[0]["description"], kTapRussian);
    EXPECT_EQ(time[0]["formatted"], time[2]["formatted"]);
    EXPECT_NE(time[1]["formatted"], time[0]["formatted"]);
    EXPECT_EQ(time[1]["language"], "Russian");
    EXPECT_EQ(time[1]["short"], "1ч 1м ");
    EXPECT_EQ(time[0]["short"], "1h 1m ");

    // Japanese, closed by the back key: the main fonts take the fallback font.
    EXPECT_FALSE(menu[4]["shown"].get<bool>());
    EXPECT_FALSE(menu[4]["backCommand"].get<bool>());
    EXPECT_EQ(menu[4]["currentLanguage"], "Japanese");
    EXPECT_EQ(menu[4]["fonts"]["black"]["fallbacks"], nlohmann::json::array({"DroidSansFallbackFull"}));
    EXPECT_EQ(menu[4]["fonts"]["bold"]["fallbacks"], nlohmann::json::array({"DroidSansFallbackFull"}));
    EXPECT_EQ(panel[1]["description"], kTapJapanese);

    // The screenshots show the glyphs: ink in the description's box.
    struct Shot {
        const std::string& file;
        const nlohmann::json& scene;
        const char* text;
    } shots[] = {{japaneseShot, scenes[0], kTapJapanese},
                 {koreanShot, scenes[1], kTapKorean},
                 {englishShot, scenes[2], kTapEnglish}};
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.text);
        const nlohmann::json* label = WithText(s.scene, s.text);
        ASSERT_NE(label, nullptr);
        const Ink ink = InkOf(s.file, (*label)["rect"]);
        EXPECT_GT(ink.pixels, 300);
        EXPECT_GE(ink.distinctRuns, 8);
    }

    // English again: no fallback font, English texts and mark.
    EXPECT_EQ(menu[5]["currentLanguage"], "English");
    EXPECT_EQ(menu[5]["fonts"]["black"]["fallbacks"], nlohmann::json::array());
    EXPECT_EQ(menu[5]["title"], "Language");
    EXPECT_EQ(panel[2]["description"], kTapEnglish);
    EXPECT_EQ(menu[5]["openRequests"], 4);
}

}  // namespace
