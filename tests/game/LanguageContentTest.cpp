// The game's localization content against the language menu: every menu language is a language of
// the content and the reverse, each file holds every English term and names every language in that
// language's own script, and a device language the content lacks starts the game in English.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"
#include "framework/services/LocalizationAsset.h"
#include "game/scenes/LanguageBuild.h"
#include "shell/utilities/TimeHelper.h"

using namespace tolvanne;

namespace {

class LanguageContentTest : public ::testing::Test {
protected:
    LanguageContentTest() {
        engine::Debug::SetEchoToStderr(false);
        LocalizationAsset::Main().SetSourceFolder({});  // the game's content
    }
    ~LanguageContentTest() override {
        engine::Application::settings().systemLanguage = "English";
        LocalizationAsset::Main().SetSourceFolder({});
    }
    static const LocalizationLanguage* Find(const std::string& name) {
        for (const auto& lang : LocalizationAsset::Main().languages())
            if (lang.name == name) return &lang;
        return nullptr;
    }
};

TEST_F(LanguageContentTest, TheMenuOffersExactlyTheContentsLanguages) {
    std::set<std::string> offered, held;
    for (const auto& data : LanguageBuild::Languages()) offered.insert(data.targetLanguage);
    for (const auto& lang : LocalizationAsset::Main().languages()) {
        EXPECT_TRUE(lang.enabled) << lang.name;
        held.insert(lang.name);
    }
    EXPECT_EQ(offered, held);
    EXPECT_TRUE(offered.count("Russian"));  // the time texts switch on it
}

TEST_F(LanguageContentTest, EveryLanguageHoldsEveryEnglishTermAndTheLanguagesOwnNames) {
    const LocalizationLanguage* english = Find("English");
    ASSERT_NE(english, nullptr);
    for (const auto& lang : LocalizationAsset::Main().languages()) {
        SCOPED_TRACE(lang.name);
        for (const auto& [term, text] : english->terms)
            EXPECT_TRUE(lang.terms.count(term)) << term << " (scripts/fill-language-terms.py copies it)";
        for (const auto& data : LanguageBuild::Languages()) {
            const auto it = lang.terms.find(LanguageBuild::kNamesPrefix + data.translationCode);
            ASSERT_NE(it, lang.terms.end()) << data.targetLanguage;
            EXPECT_EQ(it->second, english->terms.at(LanguageBuild::kNamesPrefix + data.translationCode));
        }
    }
    EXPECT_EQ(english->terms.at("Languages/RUSSIAN"), "Русский");
    EXPECT_EQ(english->terms.at("Languages/KOREAN"), "한국어");
    // The account warnings and the connection popup's message are translated, not copied.
    for (const char* name : {"Russian", "Japanese", "Chinese Simplified", "Chinese Traditional", "Korean"}) {
        const LocalizationLanguage* lang = Find(name);
        ASSERT_NE(lang, nullptr) << name;
        for (const char* term : {"Settings/DELETE_ACCOUNT_FIRST_WARNING",
                                 "Settings/DELETE_ACCOUNT_SECOND_WARNING", "UI/CONNECTION_FAILED"})
            EXPECT_NE(lang->terms.at(term), english->terms.at(term)) << name << " " << term;
    }
}

TEST_F(LanguageContentTest, ADeviceLanguageTheContentLacksStartsInEnglishAndRussianSwitchesTheTimeTexts) {
    engine::Application::settings().systemLanguage = "German";
    LocalizationAsset::Main().SetSourceFolder({});
    EXPECT_EQ(LocalizationAsset::Main().CurrentLanguage(), "English");
    ASSERT_TRUE(LocalizationAsset::Main().SetCurrentLanguage("Russian"));
    EXPECT_EQ(TimeHelper::GetFormattedShortTime(3700, LocalizationAsset::Main().CurrentLanguage()), "1ч 1м ");
}

}  // namespace
