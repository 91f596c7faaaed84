// The "localization" section and the lookups of its translations.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "services/localization/LanguageTranslationsCollection.h"
#include "services/localization/LocalizationConfigNodeController.h"
#include "services/localization/LocalizationTestSupport.h"

using namespace localizationtest;
using Palvorn::Localization::LanguageTranslationsCollection;
using Palvorn::Localization::LocalizationConfigNodeController;
using ::testing::ElementsAre;

namespace {

// Checks how the localization section is read and how text lookups answer, using the configuration
// controller directly with no service started. A case loads a controller from JSON text, fetches a
// language from it and passes that language as a raw pointer to the lookups. Failures show in up
// to three places: the returned flag, the text handed back and the log. The remaining cases cover
// the serialized form of translations, finding the service type by name, and the culture table.
class LocalizationConfigTest : public ::testing::Test {
protected:
    // Types are registered before a case body runs, because loading a section and finding the
    // service by name rely on them.
    LocalizationConfigTest() { Palvorn::Localization::EnsureLocalizationTypesRegistered(); }
    // The flag decides whether languages marked as unsupported are offered too; by default they
    // are left out.
    LocalizationConfigNodeController Load(const std::string& section = kSection, bool unsupported = false) {
        LocalizationConfigNodeController controller;
        controller.Load(ConfigWithSection(section), unsupported);
        return controller;
    }
    // Keeps the controller's order, so comparisons with ElementsAre also check the order of the
    // section's rows.
    std::vector<std::string> Names(const LocalizationConfigNodeController& c) {
        std::vector<std::string> out;
        for (const auto& l : c.GetAllLanguages()) out.push_back(l->Name());
        return out;
    }
    // Declared first and therefore destroyed last, after the folders and the log.
    engine::Engine engine;
    servicecoretest::ConfigFolders folders;
    servicecoretest::CapturedLog log;
};

TEST_F(LocalizationConfigTest, SectionOffersSupportedLanguagesInOrderWithTheirRows) {
    const auto controller = Load();
    EXPECT_THAT(Names(controller), ElementsAre("English", "German", "French", "Arabic"));
    // Korean has isSupported false in the section, so it appears only when unsupported languages
    // are asked for, at its own place in the list.
    EXPECT_THAT(Names(Load(kSection, true)), ElementsAre("English", "German", "French", "Arabic", "Korean"));
    const auto arabic = controller.GetLanguage("arabic");  // identifiers ignore case
    ASSERT_TRUE(arabic);
    EXPECT_EQ(arabic, controller.GetAllLanguages()[3]);  // the offered object itself
    EXPECT_TRUE(arabic->RightToLeft());
    EXPECT_EQ(arabic->TranslatedName(), "العربية");
    EXPECT_EQ(arabic->CultureInfo().name(), "ar-SA");
    // An empty culture name takes the identifier's row of the culture table.
    EXPECT_EQ(controller.GetLanguage("French")->CultureInfo().name(), "fr-FR");
    ASSERT_TRUE(controller.FindFontConfiguration("DejaVuSans"));
    EXPECT_FLOAT_EQ(controller.FindFontConfiguration("DejaVuSans")->lineHeightOffset, 0.5f);
}

TEST_F(LocalizationConfigTest, UnknownAndUnsupportedLanguagesAreNoneWithTheirLines) {
    const auto controller = Load();
    // Korean and Klingon both give none, but the log tells a language that is configured and
    // switched off from one that is not configured.
    EXPECT_FALSE(controller.GetLanguage("Korean"));
    EXPECT_TRUE(log.contains("Language `Korean` is in config, but is unsupported."));
    EXPECT_FALSE(controller.GetLanguage("Klingon"));
    EXPECT_TRUE(
        log.contains("There's no language with identifier: 'Klingon' in the Localization Config Node."));
    // No section at all: the built-in defaults offer English alone.
    EXPECT_THAT(Names(Load("{}")), ElementsAre("English"));
}

TEST_F(LocalizationConfigTest, LookupsAnswerWithTheKeyOrTheDebugTextWhenTheyFail) {
    struct Case {
        bool debug;
        std::string key;
        std::string language;  // empty: none
        bool found;
        std::string value;
    };
    // A failed lookup still fills the text. Normally that is the key itself; with debug texts on
    // it is the reason, then " / " and the key, as in "key not found in lang German / missing". An
    // empty key has nothing to append, so the reason stands alone.
    const std::vector<Case> cases{
        {false, "title", "German", true, "Wichtiger Hinweis"},
        {false, "missing", "German", false, "missing"},
        {true, "missing", "German", false, "key not found in lang German / missing"},
        // Members are looked up by the lower-cased name: "French" in the file is not "french".
        {false, "title", "French", false, "title"},
        {false, "", "German", false, ""},
        {true, "", "German", false, "key is empty"},
        {false, "title", "", false, "title"},
        {true, "title", "", false, "language is null / title"},
    };
    for (const auto& c : cases) {
        std::string section = kSection;
        // Position 1 is just after the opening brace, so the new member becomes the first one and
        // its trailing comma separates it from "defaultLanguage".
        if (c.debug) section.insert(1, "\"returnDebugInfoInLocalizedStrings\": true,");
        const auto controller = Load(section);
        const auto language = c.language.empty() ? nullptr : controller.GetLanguage(c.language);
        std::string value;
        // Cleared after loading and after GetLanguage, so the check for an empty log below sees
        // only what the lookups write.
        log.Clear();
        EXPECT_EQ(controller.TryGetString(c.key, language.get(), value), c.found)
            << c.key << " " << c.language;
        EXPECT_EQ(value, c.value) << c.key << " " << c.language << " debug " << c.debug;
        // GetString gives the same text as TryGetString but without the flag, so its caller cannot
        // tell a fallback from a translation.
        EXPECT_EQ(controller.GetString(c.key, language.get()), c.value);
        // An empty key is answered without a log line.
        if (c.key.empty()) {
            EXPECT_TRUE(log.messages().empty());
        }
    }
    const auto controller = Load();
    log.Clear();
    std::string value;
    // The controller keeps the language alive, so the raw pointer is valid for the duration of the
    // call.
    controller.TryGetString("missing", controller.GetLanguage("German").get(), value);
    EXPECT_TRUE(log.contains("Key 'missing' not found in localization data for 'German'"));
    controller.TryGetString("title", nullptr, value);
    EXPECT_TRUE(log.contains("Language passed to 'TryGetString' is null."));
    // The format variant reports a null language under its own name, not that of the plain lookup.
    controller.TryGetStringFormat("title", nullptr, value, {});
    EXPECT_TRUE(log.contains("Language passed to 'TryGetStringFormat' is null."));
}

TEST_F(LocalizationConfigTest, FormattedLookupsReportPlaceholdersTheValuesCannotFill) {
    const auto controller = Load();
    const auto english = controller.GetLanguage("English");
    std::string value, error;
    // "{0} of {1}" takes both values and becomes "3 of 5".
    EXPECT_TRUE(controller.TryGetStringFormat("count", english.get(), value, {"3", "5"}, &error));
    EXPECT_EQ(value, "3 of 5");
    // "Item {2}" needs a third value and gets one, so the call returns false, hands back the text
    // with its placeholder untouched and fills the error.
    EXPECT_FALSE(controller.TryGetStringFormat("wrong", english.get(), value, {"a"}, &error));
    EXPECT_EQ(value, "Item {2}");
    EXPECT_FALSE(error.empty());
    // Texts come back raw, placeholders included, in the order of the section.
    EXPECT_THAT(controller.GetAllStrings(english.get()),
                ElementsAre("Important Notice", "Hello {0}", "{0} of {1}", "Item {2}"));
    EXPECT_TRUE(controller.GetAllStrings(nullptr).empty());
}

TEST_F(LocalizationConfigTest, CollectionWritesLowerCasedMembersAndLeavesOutNamelessRowsAndKeys) {
    LanguageTranslationsCollection collection;
    // "French" is written as "french" and loses the entry with the empty key. The row without a
    // name disappears together with its "b" entry. "Éire" shows that lower-casing reaches beyond
    // ASCII, and that a named row without translations stays as an empty object.
    collection.languageTranslations = {
        {"French", {{"a", "1"}, {"", "dropped"}}}, {"", {{"b", "2"}}}, {"Éire", {}}};
    const auto tree = collection.Serialize();
    EXPECT_EQ(Palvorn::Serialization::Json::GetJsonFromPropertyTree(*tree),
              R"({"french":{"a":"1"},"éire":{}})");
}

TEST_F(LocalizationConfigTest, TheServiceIsFoundUnderItsFormerNames) {
    using Palvorn::Utilities::ReflectionUtility;
    // Both older names must lead to the very same type object as the current one, so data that
    // stores a former name still finds the service.
    const auto* type = Palvorn::Utilities::TypeOf<Palvorn::Localization::LocalizationService>();
    EXPECT_EQ(ReflectionUtility::GetType("Palvorn.Localization.LocalizationService"), type);
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Palvorn.Localization.LocaleService"), type);
    EXPECT_EQ(ReflectionUtility::GetTypeIncludingFormerNames("Palvorn.Localization.Locale"), type);
}

TEST_F(LocalizationConfigTest, EveryLanguageOfTheCultureTableResolvesToItsCulture) {
    // Only the name is set, leaving the culture name empty, so each result has to come through the
    // table.
    for (const auto& [identifier, culture] : Palvorn::Localization::Language::CultureInfos()) {
        Palvorn::Localization::Language language;
        language.name = identifier;
        EXPECT_EQ(language.CultureInfo().name(), culture) << identifier;
    }
    // Pins the number of rows, which also keeps the loop above from passing on an empty table.
    EXPECT_EQ(Palvorn::Localization::Language::CultureInfos().size(), 24u);
    Palvorn::Localization::Language unknown;
    unknown.name = "Klingon";
    EXPECT_TRUE(unknown.CultureInfo().isInvariant());
    // A culture name that is given but unknown also ends in the invariant culture instead of an
    // error.
    unknown.cultureInfoName = "xx-XX";
    Palvorn::Localization::Language named = unknown;
    EXPECT_TRUE(named.CultureInfo().isInvariant());
}

}  // namespace
