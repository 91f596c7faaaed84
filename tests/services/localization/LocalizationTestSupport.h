/*
 * Provides the configuration text, the observer and the fixture with which the localization tests
 * start a real service. A section written as JSON is wrapped into a whole configuration and set on
 * the lookup scope; Start then creates the service, adds it to the lookup and initializes it.
 * While a case runs, the fixture collects the messages of errors passed to the framework's
 * exception routine, through a static event that it leaves again on destruction. The device
 * language is a global setting that each Start overwrites.
 */
#pragma once
// A localization service over a configuration of the case's own, found through a lookup scope.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "services/ServiceCoreTestSupport.h"
#include "services/consent/ServiceLookup.h"
#include "services/core/config/Config.h"
#include "services/json/Json.h"
#include "services/localization/ILanguageChangeObserver.h"
#include "services/localization/LocalizationService.h"
#include "services/localization/LocalizationTypeRegistration.h"
#include "services/properties/Exceptions.h"

namespace localizationtest {

using Palvorn::Localization::ILanguage;
using Palvorn::Localization::LocalizationService;

// Languages English, German, French, Arabic and an unsupported Korean; a few texts each.
inline const char* kSection = R"({
  "defaultLanguage": "English",
  "languages": [
    {"name": "English", "isSupported": true, "translatedName": "English", "rightToLeft": false, "cultureInfoName": "en-US"},
    {"name": "German", "isSupported": true, "translatedName": "Deutsch", "rightToLeft": false, "cultureInfoName": "de-DE"},
    {"name": "French", "isSupported": true, "translatedName": "Français", "rightToLeft": false, "cultureInfoName": ""},
    {"name": "Arabic", "isSupported": true, "translatedName": "العربية", "rightToLeft": true, "cultureInfoName": "ar-SA"},
    {"name": "Korean", "isSupported": false, "translatedName": "한국어", "rightToLeft": false, "cultureInfoName": "ko-KR"}
  ],
  "languageTranslationsCollection": {
    "english": {"title": "Important Notice", "greet": "Hello {0}", "count": "{0} of {1}", "wrong": "Item {2}"},
    "german": {"title": "Wichtiger Hinweis", "greet": "Hallo {0}"},
    "French": {"title": "Avis important"},
    "arabic": {"title": "إشعار مهم"}
  },
  "fontsConfiguration": [{"fontName": "DejaVuSans", "lineHeightOffset": 0.5, "unsupportedLanguages": ["Korean"]}]
})";

// `others`: more sections, written as members ("\"key\": {...}").
inline std::shared_ptr<Palvorn::Config> ConfigWithSection(const std::string& section,
                                                          const std::string& others = "") {
    // Other sections are joined by a comma only when given: section {} with others "a": {} becomes
    // {"localization":{},"a": {}}. The parsed tree is dereferenced at once, so the two together
    // must form valid JSON.
    return std::make_shared<Palvorn::Config>(*Palvorn::Serialization::Json::GetPropertyTreeFromJson(
        "{\"localization\":" + section + (others.empty() ? "" : "," + others) + "}"));
}

// Records what it hears; may act on the service while being told.
class RecordingObserver : public Palvorn::Localization::ILanguageChangeObserver {
public:
    void OnRegisteredToLanguageChanges() override { ++registered; }
    void OnUnregisteredFromLanguageChanges() override { ++unregistered; }
    // The name is recorded before the callback runs, so it survives a callback that throws. A null
    // language is recorded as an empty string.
    void OnLanguageChanged(const std::shared_ptr<ILanguage>& language) override {
        heard.push_back(language ? language->Name() : "");
        if (onChange) onChange();
    }
    int registered = 0;
    int unregistered = 0;
    std::vector<std::string> heard;
    // Left empty, the observer only records. It may register or unregister observers, or throw.
    std::function<void()> onChange;
};

// The device language, a data folder and a content folder with the bidi data; a service
// started over the section.
class LocalizationFixture {
public:
    // Pass false to start without the bidi file. The members are already built here, so the log
    // and folders exist before anything is registered or written.
    explicit LocalizationFixture(bool writeBidi = true) {
        Palvorn::Localization::EnsureLocalizationTypesRegistered();
        // The handler captures this fixture's address, which is why the fixture cannot be copied
        // and must unsubscribe at the end.
        raisedToken = Palvorn::Utilities::Exceptions::WouldThrow.Add(
            [this](const std::exception& e) { raised.push_back(e.what()); });
        if (writeBidi) WriteContent("Localization/nbidi.json", R"({"shapeArabic": true, "mirror": true})");
    }
    void WriteContent(const std::string& name, const std::string& text) {
        const std::string path = engine::Application::settings().dataPath + "/" + name;
        // An output stream does not create folders, so the parent has to exist first; existing
        // folders are left alone.
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        // The temporary stream closes at the end of the statement, so the text is on disk before a
        // service reads it. An existing file is replaced.
        std::ofstream(path, std::ios::binary) << text;
    }
    // The event outlives the fixture; a handler left behind would write into a destroyed list.
    ~LocalizationFixture() { Palvorn::Utilities::Exceptions::WouldThrow.Remove(raisedToken); }
    LocalizationFixture(const LocalizationFixture&) = delete;
    LocalizationFixture& operator=(const LocalizationFixture&) = delete;
    // Whether an error handed to the framework's exception routine says this.
    bool Raised(const std::string& text) const {
        // Matches part of a message. The list is not emptied by log.Clear, so it covers everything
        // raised since the fixture was built.
        for (const auto& r : raised)
            if (r.find(text) != std::string::npos) return true;
        return false;
    }
    std::shared_ptr<LocalizationService> Start(const std::string& section = kSection,
                                               const std::string& deviceLanguage = "English",
                                               const std::string& others = "") {
        // The device language and the configuration must be set before Initialize, which chooses
        // the first language from them.
        engine::Application::settings().systemLanguage = deviceLanguage;
        lookup.SetConfig(ConfigWithSection(section, others));
        auto service = std::make_shared<LocalizationService>();
        lookup.Add(service);
        // Initialization goes through the service base interface, as teardown does in the tests.
        static_cast<Palvorn::ICoreServiceBase&>(*service).Initialize();
        return service;
    }

    // Configuration nodes are engine assets.
    engine::Engine engine;
    servicecoretest::ConfigFolders folders;
    servicecoretest::CapturedLog log;
    // Declared after the engine, folders and log, so it is destroyed before them and they still
    // exist while the scope is torn down.
    Palvorn::ServiceLookup::Scope lookup;
    std::vector<std::string> raised;
    Palvorn::EventToken raisedToken;
};

}  // namespace localizationtest
