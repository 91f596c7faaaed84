/*
 * Reports the settings screen and its two account popups as JSON, and turns a button name from a
 * script into a screen point. Both paths start from the Instance() of each controller and treat a
 * missing one as a normal case. Presses go from SettingsButtonPoint through Named to the button's
 * centre, while DumpSettings reads the same controllers without changing them. The toggle name
 * table is shared by both, so a press and the dump mean the same toggle.
 */
#include "app/dumps/SettingsDump.h"

#include <array>
#include <cstddef>
#include <nlohmann/json.hpp>

#include "app/script/CanvasCommands.h"
#include "engine/core/GameObject.h"
#include "framework/ui/CustomButton.h"
#include "shell/screens/RemoveAccountConfirmationPopup.h"
#include "shell/screens/RestartTheGamePopup.h"
#include "shell/screens/SettingsUIController.h"

namespace tolvanne::host {

namespace {

// The order is a rule: index i names settingsButtons[i] and buttonStates[i], so "vibration" stands
// for the entry at index 2. Reordering the names alone would press and report the wrong toggle.
constexpr std::array<const char*, 3> kToggleNames = {"effects", "music", "vibration"};
// Has to stay in step with Named: a name added only here would be accepted by IsSettingsButtonName
// and then find no button.
constexpr std::array<const char*, 10> kButtons = {
    "effects",        "music", "vibration", "contact", "language",
    "delete-account", "close", "confirm",   "cancel",  "exit"};

// A missing label gives JSON null, which keeps it apart from a label whose text is empty.
nlohmann::json LabelText(const engine::Ref<engine::Text>& label) {
    const engine::Text* text = label.get();
    return text ? nlohmann::json(text->text()) : nlohmann::json(nullptr);
}

// The controllers are tried in turn and an absent one is skipped, so "confirm" can be found
// without the settings screen. Null stands alike for an unknown name, an absent controller and an
// unset button reference.
CustomButton* Named(const std::string& name) {
    if (SettingsUIController* s = SettingsUIController::Instance()) {
        // A matching toggle name ends the search even when the list is too short: with two
        // entries, "vibration" at index 2 gives null instead of reading past the end.
        for (std::size_t i = 0; i < kToggleNames.size(); ++i)
            if (name == kToggleNames[i])
                return i < s->settingsButtons.size() ? s->settingsButtons[i].button.get() : nullptr;
        if (name == "contact") return s->contactButton.get();
        if (name == "language") return s->openLanguagesMenuButton.get();
        if (name == "delete-account") return s->deleteAccountButton.get();
        if (name == "close") return s->closeButton.get();
    }
    if (RemoveAccountConfirmationPopup* p = RemoveAccountConfirmationPopup::Instance()) {
        if (name == "confirm") return p->confirmButton.get();
        if (name == "cancel") return p->cancelButton.get();
    }
    if (RestartTheGamePopup* p = RestartTheGamePopup::Instance())
        if (name == "exit") return p->exitGameButton.get();
    return nullptr;
}

}  // namespace

bool IsSettingsButtonName(const std::string& button) {
    for (const char* name : kButtons)
        if (button == name) return true;
    return false;
}

std::optional<engine::Vector2> SettingsButtonPoint(const std::string& button, std::string& problem) {
    // The reason is written only when there is no point; on success the caller's text stays as it
    // was.
    const auto point = ButtonCentre(Named(button));
    if (!point) problem = "there is no settings button " + button + " (the game scene is not loaded)";
    return point;
}

nlohmann::json DumpSettings() {
    const SettingsUIController* s = SettingsUIController::Instance();
    if (!s) return {{"controller", false}};
    nlohmann::json toggles = nlohmann::json::array();
    // The screen's own list sets the length: a fourth entry would be named "toggle", and an entry
    // without a matching buttonStates element reads as off.
    for (std::size_t i = 0; i < s->settingsButtons.size(); ++i) {
        const auto& entry = s->settingsButtons[i];
        const engine::Image* background = entry.buttonBackground.get();
        const engine::CanvasGroup* line = entry.buttonRedLine.get();
        // No background image and an image without a sprite both become null. That case is tested
        // first below, because a null sprite would otherwise equal an unset backgroundOn and read
        // as "on".
        const engine::SpritePtr sprite = background ? background->sprite() : nullptr;
        toggles.push_back({{"name", i < kToggleNames.size() ? kToggleNames[i] : "toggle"},
                           {"on", i < s->buttonStates.size() && s->buttonStates[i]},
                           {"background", !sprite                      ? "none"
                                          : sprite == s->backgroundOn  ? "on"
                                          : sprite == s->backgroundOff ? "off"
                                                                       : "other"},
                           {"redLine", line ? line->alpha() > 0 : false}});
    }
    nlohmann::json out = {{"controller", true},
                          {"shown", s->IsShown()},
                          {"toggles", toggles},
                          {"playerId", LabelText(s->playerIDText)},
                          {"version", LabelText(s->version)},
                          {"supportPage", s->supportPageUrl}};
    if (const RemoveAccountConfirmationPopup* p = RemoveAccountConfirmationPopup::Instance()) {
        // Just two states are told apart: whatever is not AwaitingForAccountDeletion is reported
        // as AwaitingForFirstConfirmation.
        const bool second = p->currentAwaitingState() ==
                            RemoveAccountConfirmationPopup::AwaitingState::AwaitingForAccountDeletion;
        out["deleteAccount"] = {
            {"shown", p->IsShown()},
            {"state", second ? "AwaitingForAccountDeletion" : "AwaitingForFirstConfirmation"},
            {"warning", LabelText(p->warningText)}};
    } else {
        // The key stays present with null, so an absent popup differs from a hidden one, which has
        // "shown" false.
        out["deleteAccount"] = nullptr;
    }
    if (const RestartTheGamePopup* p = RestartTheGamePopup::Instance())
        out["restart"] = {{"shown", p->IsShown()}, {"armedSignIns", p->ArmedSignInListeners()}};
    else
        out["restart"] = nullptr;
    return out;
}

}  // namespace tolvanne::host
