/*
 * Serves the localization side of the host in three ways. One dump reports the service's
 * languages, font checks and observers. Another builds a throwaway label from the script command's
 * settings, lets the text controller lay it out, records the result and removes the label again.
 * The last function switches the active language and turns a thrown error into a message and a
 * false result.
 */
#include "app/dumps/LocalizationDump.h"

#include <cstdio>
#include <exception>
#include <iostream>

#include "app/script/HostScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/text/Utf8.h"
#include "engine/ui/Text.h"
#include "services/core/Core.h"
#include "services/core/roles/ILocalizationService.h"
#include "services/localization/ILanguage.h"
#include "services/localization/LocalizationService.h"
#include "services/localization/TextLabel.h"

namespace tolvanne::host {
namespace {

using Palvorn::Localization::LocalizationService;

// The dump needs members of the concrete service, so the interface is cast down. The result is
// null both when no service is registered and when the registered one is of another class.
std::shared_ptr<LocalizationService> Service() {
    return std::dynamic_pointer_cast<LocalizationService>(
        Palvorn::Core::GetService<Palvorn::ILocalizationService>());
}

nlohmann::json CodePoints(const std::string& text) {
    nlohmann::json out = nlohmann::json::array();
    // The loop header has no increment because Next takes the index and moves it past the
    // character it decoded. The array therefore has one entry per code point, not per byte.
    for (std::size_t i = 0; i < text.size();) {
        // Twelve bytes are enough for the longest result: "U+", eight hex digits and the closing
        // zero make 11. Shorter values are padded to four digits, so the letter A gives U+0041.
        char buffer[12];
        std::snprintf(buffer, sizeof buffer, "U+%04X", static_cast<unsigned>(engine::utf8::Next(text, i)));
        out.push_back(buffer);
    }
    return out;
}

Palvorn::Utilities::TextCaseFormat CaseOf(const std::string& name) {
    using F = Palvorn::Utilities::TextCaseFormat;
    if (name == "UpperCase") return F::UpperCase;
    if (name == "LowerCase") return F::LowerCase;
    if (name == "SentenceCase") return F::SentenceCase;
    if (name == "TitleCase") return F::TitleCase;
    // An empty or unknown name ends here as well, so a misspelt case format in a script leaves the
    // case as it is without an error.
    return F::Raw;
}

nlohmann::json FontJson(const engine::FontPtr& font) {
    if (!font) return nullptr;
    nlohmann::json fallbacks = nlohmann::json::array();
    // Unset fallbacks are skipped, so the array can be shorter than the font's own list.
    for (const auto& f : font->fallbacks)
        if (f) fallbacks.push_back(f->name());
    return {{"name", font->name()}, {"fallbacks", fallbacks}};
}

}  // namespace

nlohmann::json DumpLocalization() {
    const auto service = Service();
    if (!service) return nullptr;
    // Can be null while the service exists; the active key is then null and the languages are
    // still listed.
    const auto active = service->ActiveLanguage();
    nlohmann::json offered = nlohmann::json::array();
    for (const auto& language : service->GetAllLanguages())
        offered.push_back({{"name", language->Name()},
                           {"translatedName", language->TranslatedName()},
                           {"rightToLeft", language->RightToLeft()},
                           {"culture", std::string(language->CultureInfo().name())}});
    nlohmann::json fonts = nlohmann::json::array();
    for (const auto& [font, data] : service->FontSupport())
        fonts.push_back({{"font", FontJson(font)},
                         {"checked", data.checkedLanguages},
                         {"supported", data.supportedLanguage}});
    nlohmann::json observers = nlohmann::json::array();
    for (auto* observer : service->Observers()) {
        // A cast across the class hierarchy: an observer that is also an engine object is listed
        // by its object name. Others are listed by the runtime type name, whose spelling depends
        // on the compiler, so it should not be compared across platforms.
        const auto* object = dynamic_cast<const engine::Object*>(observer);
        observers.push_back(object ? object->name() : std::string(typeid(*observer).name()));
    }
    return {{"initialized", service->IsInitialized()},
            {"active", active ? nlohmann::json(active->Name()) : nlohmann::json(nullptr)},
            {"activeIdentifier", service->ActiveLanguageIdentifier()},
            {"languages", offered},
            {"fontChecks", fonts},
            {"observers", observers}};
}

// Lays out one text under the given settings without touching the labels of the scene. The object
// made here lives only until the end of the call.
nlohmann::json DumpLabel(const ScriptCommand& c) {
    using Palvorn::Localization::TextLabel;
    using Palvorn::Localization::WrapMode;
    auto* go = engine::GameObject::Create("DumpLabel");
    auto* text = go->AddComponent<engine::Text>();
    text->setFont(engine::Font::Default());
    text->setFontSize(32);
    auto* label = go->AddComponent<TextLabel>();
    // The command's general coordinates serve as the box size here: x1 is the width and y1 the
    // height.
    label->boxWidth = c.x1;
    label->boxHeight = c.y1;
    auto& controller = label->controller;
    // Wrapping, the line limit and the letter case are set before Initialize and before the text
    // is given, so the layout that is read back below was made with them.
    controller.wrapMode = c.wrap ? WrapMode::Allowed : WrapMode::NotAllowed;
    controller.maxWrapLines = static_cast<int>(c.number);
    controller.caseFormat = CaseOf(c.value);
    controller.Initialize(label);
    if (c.rawText)
        controller.SetNonLocalizedText(c.text);
    else
        controller.SetText(c.text);
    // Refers to the controller's last layout and so has to be read after the text was set and
    // before Deinitialize.
    const auto& paragraph = controller.LastParagraph();
    nlohmann::json words = nlohmann::json::array();
    // A line break in the paragraph becomes an entry of its own holding "\n", which shows where
    // the lines were split.
    for (const auto& word : paragraph.words)
        words.push_back(word.isNewLine ? nlohmann::json("\n") : nlohmann::json(word.rawLogicalString));
    // Copies everything into the JSON while the label still exists; nothing in the result points
    // back to it. The code points are taken from the text component after layout, not from the
    // input.
    nlohmann::json out = {{"input", c.text},
                          {"raw", c.rawText},
                          {"laidOut", !controller.IsDirty()},
                          {"text", text->text()},
                          {"codePoints", CodePoints(text->text())},
                          {"scale", label->appliedScale},
                          {"lines", paragraph.lines},
                          {"words", words},
                          {"font", FontJson(text->font())},
                          {"usingReplacementFont", controller.UsingReplacementFont()},
                          {"preferredWidth", controller.PreferredWidth()},
                          {"preferredHeight", controller.PreferredHeight()}};
    // The controller is a member of the label, which goes away with its object, so it is shut down
    // first. The object is then destroyed at once, not at the end of the frame, so a dump that
    // follows won't find it.
    controller.Deinitialize();
    engine::Object::DestroyImmediate(go);
    return out;
}

// Returns true when the service accepted the call without throwing. On failure the reason goes to
// the error stream and the caller gets only false. The interface is enough here, so the cast to
// the concrete service is not used.
bool SetLocalizationLanguage(const std::string& language) {
    const auto service = Palvorn::Core::GetService<Palvorn::ILocalizationService>();
    if (!service) {
        std::cerr << "tolvanne: no localization service\n";
        return false;
    }
    // The diagnostics section may have the framework raise its errors (an undefined language).
    try {
        service->SetActiveLanguage(language);
    } catch (const std::exception& e) {
        std::cerr << "tolvanne: localization set " << language << ": " << e.what() << "\n";
        return false;
    }
    return true;
}

}  // namespace tolvanne::host
