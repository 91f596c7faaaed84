/*
 * Describes the item info panel as a player would see it, together with the requests it can lead
 * to. Buttons and the action line are reported only while they are visible in the hierarchy,
 * whereas title, description and the ad fields are read whatever their visibility. The last tree
 * view requests and the shop requests come from static records of their proxies, not from the
 * panel.
 */
#include "app/dumps/InfoPanelDump.h"

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "board/panels/BoardItemInfoPanelView.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDump.h"
#include "framework/ui/CustomButton.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne::host {

namespace {

// Has no default case, so a value outside the listed states ends at the empty string below.
const char* StateName(BoardItemInfoPanelView::PanelState state) {
    using S = BoardItemInfoPanelView::PanelState;
    switch (state) {
        case S::NONE:
            return "NONE";
        case S::BLOCKED:
            return "BLOCKED";
        case S::ITEM_BASIC:
            return "ITEM_BASIC";
        case S::ITEM_CONSUMABLE:
            return "ITEM_CONSUMABLE";
        case S::CHEST_LOCKED:
            return "CHEST_LOCKED";
        case S::CHEST_UNLOCKING:
            return "CHEST_UNLOCKING";
        case S::CHEST_OPENED:
            return "CHEST_OPENED";
        case S::SPAWNER_RECHARGING:
            return "SPAWNER_RECHARGING";
        case S::SPAWNER_READY:
            return "SPAWNER_READY";
    }
    return "";
}

// Accepts null and answers false for it. The whole parent chain counts: a button that is itself
// active under an inactive parent is not shown.
bool Shown(const engine::Component* c) {
    return c && c->gameObject()->activeInHierarchy();
}

// The texts a player reads on the object, in hierarchy order, joined by spaces.
void AppendTexts(const engine::GameObject& go, std::string& out) {
    // Stops at an inactive object, which leaves out everything below it as well.
    if (!go.activeInHierarchy()) return;
    if (const auto* text = go.GetComponent<engine::Text>(); text && !text->text().empty()) {
        // The space goes only between texts. An object reading "Sell" with a child reading "5"
        // gives "Sell 5", with no space at either end.
        if (!out.empty()) out += " ";
        out += text->text();
    }
    // The object's own text was added first and the children follow in order, each with its whole
    // subtree. Children already marked as destroyed are passed over, though they are still in the
    // list.
    for (const auto& child : go.children())
        if (!child->destroyed()) AppendTexts(*child, out);
}

}  // namespace

nlohmann::json DumpInfoPanel() {
    engine::Engine* e = engine::Engine::Current();
    const auto* panel = e ? e->FindObjectOfType<BoardItemInfoPanelView>() : nullptr;
    if (!panel) return nullptr;
    nlohmann::json buttons = nlohmann::json::array();
    // The order here is the order of the buttons in the dump. The pointers may be null.
    const std::pair<const char*, const CustomButton*> named[] = {
        {"sell", panel->sellButton.get()},     {"undo", panel->undoButton.get()},
        {"unlock", panel->unlockButton.get()}, {"forDiamonds", panel->forDiamondsButton.get()},
        {"forAd", panel->forAdButton.get()},   {"info", panel->customButtonInfo.get()}};
    for (const auto& [name, button] : named) {
        // Drops unset buttons as well as hidden ones, so the code after it can dereference the
        // pointer.
        if (!Shown(button)) continue;
        std::string label;
        AppendTexts(*button->gameObject(), label);
        // The rect is picked out of the general UI dump of the button's object and is null if that
        // dump has no such key.
        buttons.push_back({{"name", name},
                           {"label", label},
                           {"interactable", button->interactable()},
                           {"rect", engine::DumpUi(*button->gameObject()).value("rect", nlohmann::json())}});
    }
    // A request's item is a pair of numbers, with x written as the tree and y as the level.
    nlohmann::json trees = nlohmann::json::array();
    for (const auto& request : TreeViewPopupProxy::LastRequests())
        trees.push_back(
            {{"tree", request.item.x},
             {"level", request.item.y},
             {"variant",
              request.popupType == TreeViewController::PopupType::BelowShop ? "BelowShop" : "AboveShop"}});
    // With no canvas group the panel is reported as fully opaque and blocking raycasts, since
    // nothing is there to fade it or let clicks through.
    const auto* group = panel->mainCanvasGroup.get();
    // The label must be visible and so must its container, if one is set; an unset container does
    // not hide the line. A true result also proves that the label is not null, which the action
    // line below relies on.
    const bool actionShown = Shown(panel->actionDescriptionLabel.get()) &&
                             (!panel->actionDescription || panel->actionDescription->activeInHierarchy());
    // Missing title or description labels give an empty string, but a hidden action line gives
    // null, so it can be told from a line that is shown and empty. The last shop section is null
    // until there is one.
    return {{"state", StateName(panel->shownState)},
            {"selected", panel->currentlySelectedItemID()},
            {"alpha", group ? group->alpha() : 1.0f},
            {"blocksRaycasts", group ? group->blocksRaycasts() : true},
            {"title", panel->itemTitle ? panel->itemTitle->text() : std::string()},
            {"description", panel->itemDescription ? panel->itemDescription->text() : std::string()},
            {"actionLine",
             actionShown ? nlohmann::json(panel->actionDescriptionLabel->text()) : nlohmann::json()},
            {"buttons", buttons},
            {"countdown", panel->timerRoutine.running()},
            {"adsWatched", panel->adsWatchedCounter},
            {"adOptionsBlocked", panel->adOptionsBlocked},
            {"shop",
             {{"lastSection", IAPShopProxy::LastOpenedSection()
                                  ? nlohmann::json(*IAPShopProxy::LastOpenedSection())
                                  : nlohmann::json()},
              {"requests", IAPShopProxy::OpenRequests()}}},
            {"itemTree", trees}};
}

}  // namespace tolvanne::host
