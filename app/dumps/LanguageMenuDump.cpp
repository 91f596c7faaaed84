/*
 * Drives and describes the language menu. The command half opens the menu through a scene proxy,
 * closes it or presses one of its rows, and answers with an empty text on success or a reason on
 * failure. The dump half reads the same menu and its rows, adding the back command, the current
 * language and the main fonts. Both halves look the menu up again on each call.
 */
#include "app/dumps/LanguageMenuDump.h"

#include <nlohmann/json.hpp>

#include "app/dumps/BoardViewDump.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Font.h"
#include "engine/ui/Text.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/services/LocalizationController.h"
#include "shell/screens/LanguageInitController.h"
#include "shell/screens/LanguageMenuController.h"
#include "shell/screens/LanguageMenuControllerProxy.h"
#include "shell/screens/LanguageMenuItemView.h"

namespace tolvanne::host {

namespace {

// A font that is not set gives null.
nlohmann::json FontOf(const engine::FontPtr& font) {
    if (!font) return nullptr;
    nlohmann::json fallbacks = nlohmann::json::array();
    // An unset fallback is written as null and not skipped, so positions in the array match those
    // in the font's own list.
    for (const auto& fb : font->fallbacks) fallbacks.push_back(fb ? nlohmann::json(fb->name()) : nullptr);
    return {{"name", font->name()}, {"fallbacks", fallbacks}};
}

// Looks for a command with the name of the menu's object. The menu must not be null; the dump
// checks that before calling.
bool OnBackStack(const LanguageMenuController* menu) {
    const CommandBufferController* commands = CommandBufferController::Instance();
    if (!commands) return false;
    for (const auto& name : commands->CommandNames())
        if (name == menu->gameObject()->name()) return true;
    return false;
}

}  // namespace

std::string RunLanguageMenuCommand(const ScriptCommand& c) {
    // May be null here. It is tested only after the open branch, which needs the proxy and not the
    // menu.
    LanguageMenuController* menu = LanguageMenuController::instance();
    if (c.text == "open") {
        // As the settings screen asks: through a proxy of the scene.
        auto* proxy = engine::FindObjectOfType<LanguageMenuControllerProxy>();
        if (!proxy) return "there is no language menu proxy (the game scene is not loaded)";
        proxy->OpenLanguageMenu();
        return {};
    }
    if (!menu) return "there is no language menu (the game scene is not loaded)";
    // Any text other than open and close goes on to the row choice below, with the wanted language
    // in c.value.
    if (c.text == "close") {
        menu->Exit();
        return {};
    }
    // choose: the shown row of that language is pressed.
    if (!menu->gameObject()->activeSelf()) return "the language menu is not shown";
    // The first set row whose language equals c.value exactly is pressed through its own click
    // handler, so a choice takes the same path as a button press. The search ends there, and a
    // later row with the same language would not be reached.
    for (const auto& row : menu->languageMenuItemViews)
        if (row && row->language == c.value) {
            row->OnButtonClicked();
            return {};
        }
    return "the language menu has no row for " + c.value;
}

nlohmann::json DumpLanguageMenu() {
    const LanguageMenuController* menu = LanguageMenuController::instance();
    if (!menu) return {{"controller", false}};
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : menu->languageMenuItemViews) {
        // Unset rows are left out, so an index in the dump can differ from the index in the menu's
        // list.
        if (!row) continue;
        rows.push_back(
            {{"language", row->language},
             {"name", row->ShownName()},
             {"current", row->CurrentMarkShown()},
             {"specialFont", row->SpecialFont() ? nlohmann::json(row->SpecialFont()->name()) : nullptr},
             {"rect", ScreenRect(row.get())}});
    }
    // Found below the menu: a closed menu's objects are inactive.
    const engine::Transform* title = menu->transform()->Find("Window/Title");
    // Either step can fail, the path lookup or the text component, and both end as a null title.
    const auto* titleText = title ? title->gameObject()->GetComponent<engine::Text>() : nullptr;
    // The fonts belong to the language init controller, not to the menu, and stay null when there
    // is no such object.
    nlohmann::json fonts = nullptr;
    if (const auto* init = engine::FindObjectOfType<LanguageInitController>())
        fonts = {{"black", FontOf(init->fontBlack)}, {"bold", FontOf(init->fontBold)}};
    // Here shown is the menu object's own active flag and open is the controller's answer; they
    // are reported separately because they are separate states and need not agree.
    return {{"controller", true},
            {"shown", menu->gameObject()->activeSelf()},
            {"open", menu->IsOpen()},
            {"backCommand", OnBackStack(menu)},
            {"title", titleText ? nlohmann::json(titleText->text()) : nullptr},
            {"rows", rows},
            {"exitRect", menu->exitButton ? ScreenRect(menu->exitButton.get()) : nullptr},
            {"currentLanguage", LocalizationController::GetCurrentLanguage()},
            {"openRequests", LanguageMenuControllerProxy::OpenRequests()},
            {"fonts", fonts}};
}

}  // namespace tolvanne::host
