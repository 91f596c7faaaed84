// The localization service: start-up choice of language, setting languages, observers, font
// checks and display order.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "engine/render/Font.h"
#include "services/core/model/CoreService.h"
#include "services/core/roles/IDataService.h"
#include "services/localization/LocalizationCommands.h"
#include "services/localization/LocalizationTestSupport.h"
#include "services/utilities/FontUtility.h"

using namespace localizationtest;
using ::testing::ElementsAre;

namespace {

// Exercises the running localization service: its choice of language at start-up, changes of
// language, font checks, display order, stored choices and commands. Start puts a configuration
// and a service into the lookup scope and initializes the service, which takes the device's
// language unless a stored choice or a forced default overrides it, and falls back when that
// language is not offered. A later change goes to registered observers, to the LanguageChanged
// event and to the stored property. Anything the service is to read while starting, such as the
// bidi file or a data service, must be in place before Start. Refused arguments do not throw; they
// are found in the log or through Raised.
class LocalizationServiceTest : public ::testing::Test, public LocalizationFixture {};

// The extra members come before "languages", so a non-empty value has to end with a comma.
std::string Section(const std::string& languages, const std::string& extra = "") {
    return "{" + extra + "\"languages\": [" + languages + "]}";
}
// A supported language with only a name and a translated name; the other fields keep their
// defaults.
std::string Row(const std::string& name) {
    return "{\"name\": \"" + name + "\", \"isSupported\": true, \"translatedName\": \"" + name + "\"}";
}

TEST_F(LocalizationServiceTest, StartsInTheDeviceLanguageAndLogsEachStep) {
    const auto service = Start(kSection, "German");
    EXPECT_TRUE(service->IsInitialized());
    ASSERT_TRUE(service->ActiveLanguage());
    EXPECT_EQ(service->ActiveLanguage()->Name(), "German");
    EXPECT_EQ(service->GetString("title"), "Wichtiger Hinweis");
    // Naming a language reads from it without making it active.
    EXPECT_EQ(service->GetString("title", std::string_view("English")), "Important Notice");
    // The identifier is logged after each stage of the choice. With no data service in the lookup
    // and German configured, neither the stored choice nor the fallback changes it.
    for (const char* line :
         {"Resolved initial language identifier: 'German'.", "Language identifier after save: 'German'.",
          "Language identifier after fallback: 'German'.",
          "Starting localization with language identifier 'German'."})
        EXPECT_TRUE(log.contains(line)) << line;
}

TEST_F(LocalizationServiceTest, StartUpFallsBackToTheDefaultThenAnEnglishThenTheFirstLanguage) {
    struct Case {
        std::string section;
        std::string device;
        std::string expected;
    };
    // Each row removes one more option. "Unknown" is not configured, so the default English
    // serves. If the default is missing as well, "English (US)" is preferred although French is
    // listed first, so the English match is not on the exact name. Without an English language the
    // first entry, French, is taken.
    const std::vector<Case> cases{
        {kSection, "Unknown", "English"},
        // Neither the device's nor the default identifier is configured.
        {Section(Row("French") + "," + Row("English (US)"), "\"defaultLanguage\": \"Klingon\","), "Unknown",
         "English (US)"},
        {Section(Row("French") + "," + Row("German"), "\"defaultLanguage\": \"Klingon\","), "Unknown",
         "French"},
        // A forced default wins over the device.
        {Section(Row("French") + "," + Row("German"),
                 "\"forceDefaultLanguage\": true, \"defaultLanguage\": \"German\","),
         "French", "German"},
        // An unsupported device language falls back too.
        {kSection, "Korean", "English"},
    };
    for (const auto& c : cases) {
        log.Clear();
        const auto service = Start(c.section, c.device);
        ASSERT_TRUE(service->ActiveLanguage()) << c.device;
        EXPECT_EQ(service->ActiveLanguage()->Name(), c.expected);
        EXPECT_TRUE(log.contains("Language identifier after fallback: '" + c.expected + "'.")) << c.expected;
        // The lookup scope outlives the iteration, so this service is taken out before the next
        // one is added.
        lookup.Remove(service);
    }
}

TEST_F(LocalizationServiceTest, NoLanguagesStartsWithNoneAndAMissingBidiResourceIsLogged) {
    // The fixture has already written this file, and it must be gone before Start, when the
    // service looks for it.
    std::filesystem::remove(engine::Application::settings().dataPath + "/Localization/nbidi.json");
    const auto service = Start("{\"languages\": []}");
    EXPECT_TRUE(service->IsInitialized());
    // Having no language is a valid state: initialization completes, and lookups answer with the
    // key and log the null language.
    EXPECT_FALSE(service->ActiveLanguage());
    EXPECT_TRUE(log.contains("Could not find nbidi asset under Localization/nbidi!"));
    EXPECT_EQ(service->GetString("title"), "title");
    EXPECT_TRUE(log.contains("Language passed to 'TryGetString' is null."));
}

TEST_F(LocalizationServiceTest, UnreadableBidiDataIsLoggedAndTheDefaultsServe) {
    // The first text is not JSON; the second parses but names a Unicode version that is not
    // accepted. Both end in the same log line.
    for (const char* text : {"{not json", R"({"unicodeVersion": "99.0"})"}) {
        WriteContent("Localization/nbidi.json", text);
        log.Clear();
        const auto service = Start();
        EXPECT_TRUE(log.contains("Could not read nbidi data.\n")) << text;
        // Neither text sets shapeArabic, so true can only come from the defaults.
        EXPECT_TRUE(service->BidiConverter().Data().shapeArabic);
        EXPECT_TRUE(service->IsInitialized());
        lookup.Remove(service);
    }
}

TEST_F(LocalizationServiceTest, SettingLanguagesNotifiesOnceAndRefusesWhatIsNotConfigured) {
    const auto service = Start();
    RecordingObserver observer;
    service->RegisterILanguageChangeObserver(&observer);
    EXPECT_EQ(observer.registered, 1);
    std::vector<std::string> events;
    // The event is a second channel beside the observers; both must report a change exactly once.
    service->LanguageChanged().Add([&](const auto& language) { events.push_back(language->Name()); });
    service->SetActiveLanguage(std::string_view("Arabic"));
    // GetLanguage ignores case and returns the offered object, which is already active, so neither
    // channel hears of it again.
    service->SetActiveLanguage(service->GetLanguage("arabic"));  // the same: nothing happens
    EXPECT_THAT(observer.heard, ElementsAre("Arabic"));
    EXPECT_THAT(events, ElementsAre("Arabic"));
    EXPECT_EQ(service->ActiveLanguageIdentifier(), "Arabic");

    // An identifier no language has resolves to none: the null-argument error; the language stays.
    log.Clear();
    service->SetActiveLanguage(std::string_view("Klingon"));
    EXPECT_TRUE(log.contains("There's no language with identifier: 'Klingon'"));
    // The error goes to the framework's exception routine and not to the caller, which is why the
    // fixture's collected messages are searched.
    EXPECT_TRUE(Raised("Language to set is null"));
    // A language object the configuration does not offer.
    auto stray = std::make_shared<Palvorn::Localization::Language>();
    // German is a configured name, yet the object is refused: only language objects handed out by
    // the configuration can be set.
    stray->name = "German";
    service->SetActiveLanguage(std::shared_ptr<ILanguage>(stray));
    EXPECT_TRUE(log.contains("Attempting to set language 'German' but it is not defined in Config"));
    EXPECT_EQ(service->ActiveLanguage()->Name(), "Arabic");

    // The device-language form uses the value's name.
    service->SetActiveLanguageForDevice("German");
    EXPECT_THAT(observer.heard, ElementsAre("Arabic", "German"));
    // The service holds a plain pointer to this local observer, so the observer is removed before
    // it goes out of scope.
    service->UnregisterILanguageChangeObserver(&observer);
    EXPECT_EQ(observer.unregistered, 1);
}

TEST_F(LocalizationServiceTest, ObserversMayRegisterAndUnregisterWhileBeingToldAndOneThatThrowsStopsNoOne) {
    const auto service = Start();
    RecordingObserver first, late, dropped, last;
    // Runs while the service is still telling its observers, so the list changes during the walk
    // and then the callback fails.
    first.onChange = [&] {
        service->RegisterILanguageChangeObserver(&late);       // a label made by the change
        service->UnregisterILanguageChangeObserver(&dropped);  // a label dropped by it
        throw std::runtime_error("observer failure");
    };
    // Registration order is the order of notification: first acts before dropped and last have had
    // their turn.
    for (auto* o : {&first, &dropped, &last}) service->RegisterILanguageChangeObserver(o);
    int events = 0;
    service->LanguageChanged().Add([&](const auto&) { ++events; });

    service->SetActiveLanguage(std::string_view("German"));
    // The observer records the language before running its callback, so the name is there even
    // though the callback threw.
    EXPECT_THAT(first.heard, ElementsAre("German"));
    EXPECT_TRUE(dropped.heard.empty());  // unregistered before its turn
    EXPECT_TRUE(late.heard.empty());     // hears the next change
    EXPECT_THAT(last.heard, ElementsAre("German"));
    // The exception is logged and held back, so later observers and the event still receive the
    // change.
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(log.contains("observer failure"));

    // Without the callback, the second change neither registers late again nor throws.
    first.onChange = nullptr;
    service->SetActiveLanguage(std::string_view("English"));
    EXPECT_THAT(late.heard, ElementsAre("English"));

    // Teardown unregisters everyone.
    static_cast<Palvorn::ICoreServiceBase&>(*service).Deinitialize();
    // The observers are locals and the service keeps plain pointers, so none may remain after
    // teardown; each one still registered is told, as last shows.
    EXPECT_TRUE(service->Observers().empty());
    EXPECT_EQ(last.unregistered, 1);
}

// Draws only ASCII letters and spaces.
class AsciiFont : public engine::Font {
public:
    const std::string& name() const override { return name_; }
    // Notes each character in the order asked, which lets a case see exactly what the check
    // scanned and whether it scanned at all.
    bool HasCharacter(char32_t c) const override {
        ++asked;
        checked.push_back(c);
        return c < 0x80;
    }
    // The measures are constants because the font check depends only on HasCharacter.
    float Advance(char32_t, int) const override { return 1; }
    float GlyphHeight(char32_t, int) const override { return 1; }
    float LineHeight(int) const override { return 1; }
    float Ascent(int) const override { return 1; }
    engine::Vector2 MeasureLine(std::string_view, int) const override { return {}; }
    std::string name_ = "Ascii";
    // Mutable because HasCharacter is const but has to keep count.
    mutable int asked = 0;
    mutable std::u32string checked;
};

TEST_F(LocalizationServiceTest, FontCheckSkipsPlaceholdersChecksDoubledBracesOnceAndCachesItsAnswer) {
    // English carries the brace cases, German a text beyond ASCII, and Korean a text the font
    // could draw although the font's row excludes that language.
    const std::string section = Section(
        Row("English") + "," + Row("German") + "," + Row("Korean"),
        R"("fontsConfiguration": [{"fontName": "Ascii", "lineHeightOffset": 0, "unsupportedLanguages": ["Korean"]}],
           "languageTranslationsCollection": {"english": {"a": "ab {0} {{x}}", "b": "p}q"},
                                              "german": {"a": "Grüße"}, "korean": {"a": "x"}},)");
    const auto service = Start(section);
    const auto font = std::make_shared<AsciiFont>();
    EXPECT_TRUE(service->ValidateFont(font, "English"));
    // Drawn: a, b, the blanks, one "{", x, one "}", then p and q; never the placeholder "{0}".
    EXPECT_EQ(font->checked, U"ab  {x}pq");
    // A lone brace is logged but does not fail the font: p and q were still checked, and English
    // passed.
    EXPECT_TRUE(log.contains("Incorrect curly brackets sequence in phrase 'p}q'"));
    const int asked = font->asked;
    EXPECT_TRUE(service->ValidateFont(font, "English"));
    EXPECT_EQ(font->asked, asked);  // a lookup now

    // G and r pass, then "ü" with code 252 is not below 0x80 (128), so the language fails and the
    // log names the character and its text.
    EXPECT_FALSE(service->ValidateFont(font, "German"));
    EXPECT_TRUE(log.contains("Unsupported character 'ü' (252) in text \"Grüße\""));
    // A refusal is remembered too: German is listed among the checked languages below, but not
    // among the supported ones.
    EXPECT_FALSE(service->ValidateFont(font, "German"));
    EXPECT_THAT(service->FontSupport().at(font).supportedLanguage, ElementsAre("English"));

    // A font row that rules the language out answers without scanning or caching.
    EXPECT_FALSE(service->ValidateFont(font, "Korean"));
    // Korean is absent because the font's row settled the answer before any text was read.
    EXPECT_THAT(service->FontSupport().at(font).checkedLanguages, ElementsAre("English", "German"));

    // The current language on a font that cannot draw it gives the framework's default font.
    service->SetActiveLanguage(std::string_view("German"));
    EXPECT_EQ(service->ValidateFontForCurrentLanguage(font), Palvorn::Utilities::FontUtility::DefaultFont());
    service->SetActiveLanguage(std::string_view("English"));
    // When the language can be drawn, the same font object is handed back.
    EXPECT_EQ(service->ValidateFontForCurrentLanguage(font), font);
    log.Clear();
    // A null font or language gives false and a raised error, so callers get an answer without
    // having to catch anything.
    EXPECT_FALSE(service->FontSupportsLanguage(nullptr, service->ActiveLanguage()));
    EXPECT_TRUE(Raised("Font to validate cannot be null"));
    EXPECT_FALSE(service->FontSupportsLanguage(font, nullptr));
    EXPECT_TRUE(Raised("Language cannot be null"));
}

TEST_F(LocalizationServiceTest, ApplyBiDiMarksTextsThatStartRightToLeftAndReordersThem) {
    // The active language is English throughout, so the mark and the reordering follow from the
    // text itself.
    const auto service = Start();
    // Hebrew: no shaping, so the display order is the letters reversed after the mark.
    EXPECT_EQ(service->ApplyBiDi("\u05D0\u05D1\u05D2"), "\u05D2\u05D1\u05D0\u200F");
    // This text starts left to right, so it gets no mark and only the Hebrew run is reversed.
    EXPECT_EQ(service->ApplyBiDi("abc \u05D0\u05D1"), "abc \u05D1\u05D0");
    // Digits keep their reading order inside right-to-left text.
    EXPECT_EQ(service->ApplyBiDi("\u05D0 123"), "123 \u05D0\u200F");
    // Text without right-to-left letters comes back unchanged.
    EXPECT_EQ(service->ApplyBiDi("plain"), "plain");
}

}  // namespace

namespace {

// Keeps one property per key, as a data service keeps them across runs.
class StoredData : public Palvorn::CoreService, public virtual Palvorn::IDataService {
public:
    // This key is the first half of the stored path, giving "local/localeLang" for the chosen
    // language.
    std::string DefaultLocalContainerKey() const override { return "local"; }
    // Reporting containers as ready lets the service read its stored choice during start-up
    // without waiting for the event.
    bool IsContainerInitialized(const std::string&) const override { return true; }
    Palvorn::AtomicEvent<std::string>& ContainerInitializationSucceeded() override { return initialized; }
    // Hands out one shared property for each container and key, so a value set by one caller is
    // seen by the next. The default counts only on first use; one that is not a string becomes an
    // empty string.
    std::shared_ptr<Palvorn::ISmartProperty<>> GetProperty(const std::string& key,
                                                           const Palvorn::Utilities::Instance& defaultValue,
                                                           const std::string& containerKey) override {
        auto& slot = properties[containerKey + "/" + key];
        if (!slot) {
            const std::string* value = defaultValue.As<std::string>();
            slot = std::make_shared<Palvorn::SmartProperty<std::string>>(value ? *value : "");
        }
        return slot;
    }
    // Does nothing and does not call back; values last as long as this object does.
    void Save(const std::string&, std::function<void(const std::string&, bool)>) override {}
    Palvorn::AtomicEvent<std::string> initialized;
    // Public so that a case can plant a stored value before the service starts and read it back
    // later.
    std::map<std::string, std::shared_ptr<Palvorn::SmartProperty<std::string>>> properties;

protected:
    void InitializeService() override {}
    void DeinitializeService() override {}
};

TEST_F(LocalizationServiceTest, AStoredChoiceWinsOverTheDeviceAndFollowsEveryChange) {
    const auto data = std::make_shared<StoredData>();
    // The slot is filled beforehand, so GetProperty returns it and ignores the default it is
    // given.
    data->properties["local/localeLang"] = std::make_shared<Palvorn::SmartProperty<std::string>>("German");
    // Has to be in the lookup before Start, because the stored choice is read during
    // initialization.
    lookup.Add(data);
    const auto service = Start(kSection, "French");
    EXPECT_EQ(service->ActiveLanguage()->Name(), "German");
    EXPECT_TRUE(log.contains("Language identifier after save: 'German'."));
    service->SetActiveLanguage(std::string_view("Arabic"));
    // The service writes the change into the same property object, so the new choice is visible
    // here without a Save.
    EXPECT_EQ(data->properties["local/localeLang"]->Value(), "Arabic");
}

TEST_F(LocalizationServiceTest, LanguageCommandsSetTheLanguageAndTheOlderNameWarns) {
    const auto service = Start();
    Palvorn::Localization::LanguageParam param;
    param.language = "German";
    // The commands are static and take no service; they reach the one Start placed in the lookup
    // scope.
    Palvorn::Localization::LocalizationCommands::SetActiveLanguage(param);
    EXPECT_EQ(service->ActiveLanguage()->Name(), "German");
    param.language = "Arabic";
    // The older class still changes the language and additionally logs that it is obsolete.
    Palvorn::Localization::LocaleCommands::SetActiveLanguage(param);
    EXPECT_EQ(service->ActiveLanguage()->Name(), "Arabic");
    EXPECT_TRUE(log.contains(
        "LocaleCommands is obsolete and will be removed in the future. Use LocalizationCommands instead."));
    EXPECT_THAT(service->GetAllLanguageNames(), ElementsAre("English", "German", "French", "Arabic"));
    // Arabic is active by now and has one text, so the list has one entry.
    EXPECT_THAT(service->GetAllStrings(), ElementsAre("إشعار مهم"));
    // The locale is given by name, ignoring case, so German texts are returned while Arabic stays
    // active.
    EXPECT_THAT(service->GetAllLocales("german"), ElementsAre("Wichtiger Hinweis", "Hallo {0}"));
}

}  // namespace
