// The publisher localization in whole runs: the device language picks the popup's texts, scripts
// switch the language and lay labels out.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "HeadlessRunSupport.h"

namespace {

using hosttest::DataDir;
using hosttest::LogOf;

// Each test plays a script in a headless game started with a given device locale, then checks the
// JSON that its dump commands return. The results are indexed by position, in the order of the
// dump commands, so adding or moving a dump shifts the later indexes. The log is read afterwards
// from the same data folder, which is why a test keeps its DataDir until the end.
std::vector<nlohmann::json> RunGame(const DataDir& dir, const std::string& text,
                                    const std::string& locale = "") {
    tolvanne::host::HostOptions options;
    options.locale = locale;
    return hosttest::RunHeadlessGame(dir, text, options);
}

bool Has(const std::string& log, const std::string& line) {
    return log.find(line) != std::string::npos;
}

}  // namespace

TEST(LocalizationHeadlessDeathTest, TheDeviceLanguageChoosesTheLanguageAndThePopupsTexts) {
    struct Case {
        const char* locale;
        const char* active;
        const char* title;
        const char* acknowledge;
    };
    const Case cases[] = {
        {"fr-FR", "French", "Avis important", "Accepter et continuer"},
        {"ar-SA", "Arabic", "إشعار مهم", "موافقة ومتابعة"},
        // Korean is configured but not supported: the default language.
        {"ko-KR", "English", "Important Notice", "Accept & Continue"},
    };
    for (const auto& c : cases) {
        DataDir dir;
        // Two dumps give two results: lines[0] holds the native popup, lines[1] the localization
        // state.
        const auto lines = RunGame(dir, "frames 3\ndump native\ndump localization\n", c.locale);
        ASSERT_EQ(lines.size(), 2u) << c.locale;
        const auto& texts = lines[0]["native"]["popup"]["texts"];
        EXPECT_EQ(texts[0], c.title) << c.locale;
        EXPECT_EQ(texts[4], c.acknowledge) << c.locale;
        EXPECT_EQ(lines[1]["localization"]["active"], c.active) << c.locale;
        const std::string log = LogOf(dir);
        // Only the opening is matched, so any identifier passes here; the two checks below must
        // name the active language. For ko-KR that is English.
        EXPECT_TRUE(Has(log, "Language identifier after save: '"));
        EXPECT_TRUE(Has(log, std::string("Language identifier after fallback: '") + c.active + "'."))
            << c.locale;
        EXPECT_TRUE(
            Has(log, std::string("Starting localization with language identifier '") + c.active + "'."));
        EXPECT_FALSE(Has(log, "There is no Localization module in the project.")) << c.locale;
    }
}

TEST(LocalizationHeadlessDeathTest, ScriptsSwitchTheLanguageAndLayLabelsOut) {
    DataDir dir;
    // The title key is dumped once per language to compare fonts; the quoted text is dumped while
    // Japanese is still active.
    const auto lines =
        RunGame(dir,
                "frames 2\n"
                "localization set Arabic\n"
                "dump label pp_popup_title 400 100\n"
                "localization set Japanese\n"
                "dump label pp_popup_title 400 100\n"
                "dump label \"Hello wonderful world of merging\" 200 200 wrap maxLines 2 case UpperCase\n"
                "dump localization\n",
                "en-US");
    // The two language switches return no result, so the three labels and the localization dump
    // make four.
    ASSERT_EQ(lines.size(), 4u);
    const auto& arabic = lines[0]["label"];
    EXPECT_TRUE(arabic["laidOut"].get<bool>());
    const auto codePoints = arabic["codePoints"];
    // Display order: presentation forms, the right-to-left mark last (the paragraph's start).
    EXPECT_EQ(codePoints.back(), "U+200F");
    // U+FEE2 is the final form of meem, the last letter of the Arabic title, which display order
    // puts first.
    EXPECT_EQ(codePoints.front(), "U+FEE2");
    EXPECT_EQ(arabic["font"]["name"], "DejaVuSans");
    EXPECT_FALSE(arabic["usingReplacementFont"].get<bool>());

    // DejaVu Sans has no Japanese: the default font with its CJK fallback.
    const auto& japanese = lines[1]["label"];
    EXPECT_EQ(japanese["text"], "重要なお知らせ");
    EXPECT_TRUE(japanese["usingReplacementFont"].get<bool>());
    EXPECT_EQ(japanese["font"]["fallbacks"][0], "DroidSansFallbackFull");

    const auto& raw = lines[2]["label"];
    EXPECT_EQ(raw["lines"], 2);
    // Finding HELLO at offset 0 proves both the upper-casing and that the text still starts with
    // its first word.
    EXPECT_EQ(raw["text"].get<std::string>().find("HELLO"), 0u);

    const auto& localization = lines[3]["localization"];
    EXPECT_EQ(localization["active"], "Japanese");
    ASSERT_EQ(localization["fontChecks"].size(), 1u);
    // Both languages set by the script were checked against the one font, and only Arabic passed.
    EXPECT_EQ(localization["fontChecks"][0]["checked"], (nlohmann::json{"Arabic", "Japanese"}));
    EXPECT_EQ(localization["fontChecks"][0]["supported"], (nlohmann::json{"Arabic"}));
    // 37325 is U+91CD, the first character of the Japanese title.
    EXPECT_TRUE(Has(LogOf(dir), "Unsupported character '重' (37325)"));
}
