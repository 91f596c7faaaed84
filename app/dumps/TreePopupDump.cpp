/*
 * Describes the item-tree popups as JSON and carries out two script commands that drive them.
 * DumpTreePopup goes from the controller to each popup, and Popup calls Cell for each tree view;
 * all of them judge visibility through Shown, so the dump tells what is active in the hierarchy,
 * not just what is assigned. ShowTreePopup and SetFlashSaleOffer change state instead: they
 * convert the command's numbers into item definitions and pass them to the game's proxies.
 */
#include "app/dumps/TreePopupDump.h"

#include <algorithm>
#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/dumps/BoardViewDump.h"
#include "board/economy/BoosterType.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/ui/CustomButton.h"
#include "shell/feedback/TreeView.h"
#include "shell/feedback/TreeViewController.h"
#include "shell/feedback/TreeViewPopup.h"
#include "shell/feedback/TreeViewPopupProxy.h"
#include "shop/FlashSaleProxy.h"

namespace tolvanne::host {

namespace {

// Indexed by position in BoosterInfoPanels, so the order has to match that list.
constexpr const char* kBoosterNames[] = {"LevelUp", "Split", "Hourglass", "Unblock"};

// An unset reference counts as hidden. Callers rely on this: a true result also proves that the
// part can be dereferenced.
template <class T>
bool Shown(const engine::Ref<T>& part) {
    const T* p = part.get();
    return p && p->gameObject()->activeInHierarchy();
}

// For references to whole objects, which have no gameObject() step; being a plain function, it is
// preferred over the template for them.
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go && go->activeInHierarchy();
}

// Null covers an image that is unset, hidden or without a sprite. Shown has to come first, as it
// guards the access to the sprite.
nlohmann::json SpriteOf(const engine::Ref<engine::Image>& image) {
    if (!Shown(image) || !image->sprite()) return nullptr;
    return image->sprite()->name;
}

nlohmann::json Cell(const TreeView& cell, const TreeViewPopup& popup) {
    const bool labelShown = Shown(cell.itemNumberLabel);
    const engine::Image* slot = cell.itemSlot.get();
    // A cell belongs to the preview when its direct parent is the flash-sale list. Without the
    // first test, a popup lacking that list would match a cell that has no parent, since both
    // sides would be null.
    const bool preview = popup.parentContentListFlashSale &&
                         cell.transform()->parent() == popup.parentContentListFlashSale.get();
    // "selected" is worked out from the picture in the slot, which has to be slotSelected; an
    // unset slotSelected does not count, even against an empty slot.
    return {{"tree", cell.TreeID()},
            {"level", cell.NodeID()},
            {"label", labelShown ? nlohmann::json(cell.itemNumberLabel->text()) : nlohmann::json(nullptr)},
            {"picture", SpriteOf(cell.itemIcon)},
            {"undiscovered", Shown(cell.itemDiscoveredLabel)},
            {"arrow", Shown(cell.arrowImage)},
            {"selected", slot && cell.slotSelected && slot->sprite() == cell.slotSelected},
            {"sale", Shown(cell.saleBadge)},
            {"free", Shown(cell.freeBadge)},
            {"immovable", Shown(cell.immovableImage)},
            {"preview", preview},
            {"rect", ScreenRect(&cell)}};
}

nlohmann::json Popup(const TreeViewPopup& popup, const char* type) {
    nlohmann::json booster = nullptr;
    // A panel counts only while the shared background is visible too, and the last visible one
    // wins. Index 1 gives "Split"; index 4, past the names, gives the number 4.
    for (std::size_t i = 0; i < popup.BoosterInfoPanels.size(); ++i)
        if (Shown(popup.BoosterInfoPanels[i]) && Shown(popup.BoosterInfoBackground))
            booster = i < std::size(kBoosterNames) ? nlohmann::json(kBoosterNames[i]) : nlohmann::json(i);
    nlohmann::json panel = nullptr;
    // The chain is tested first, so it wins if both parents are visible; with neither visible the
    // value stays null.
    if (Shown(popup.defaultParent))
        panel = "chain";
    else if (Shown(popup.basketParent))
        panel = "basket";
    bool backCommand = false;
    // The popup's back command is recognised by the name of its object, so renaming one without
    // the other would turn this false. Without a command buffer it is false as well.
    if (const CommandBufferController* commands = CommandBufferController::Instance()) {
        const std::vector<std::string> names = commands->CommandNames();
        backCommand = std::count(names.begin(), names.end(), popup.gameObject()->name()) > 0;
    }
    nlohmann::json cells = nlohmann::json::array();
    // Null references are skipped, so "cells" can be shorter than treeViews.
    for (const auto& ref : popup.treeViews)
        if (const TreeView* cell = ref.get()) cells.push_back(Cell(*cell, popup));
    const engine::CanvasGroup* group = popup.treeViewCanvasGroup.get();
    return {{"type", type},
            {"object", popup.gameObject()->name()},
            {"open", popup.IsOpen()},
            {"canBeOpened", popup.CanBeOpened()},
            {"alpha", group ? group->alpha() : 0.0f},
            {"item", {popup.itemDefinition.x, popup.itemDefinition.y}},
            {"title", popup.popupTitle ? nlohmann::json(popup.popupTitle->text()) : nlohmann::json(nullptr)},
            {"panel", panel},
            {"spawner", SpriteOf(popup.spawnerImage)},
            {"basketPicture", SpriteOf(popup.basketImage)},
            {"boosterPanel", booster},
            {"shopButton", Shown(popup.shopButton)},
            {"flashSalePreview", Shown(popup.flashSalePreviewParent)},
            {"flashSaleItems",
             [&] {
                 nlohmann::json items = nlohmann::json::array();
                 for (const Vector2i& item : popup.flashSaleItems) items.push_back({item.x, item.y});
                 return items;
             }()},
            {"columns", popup.numberOfColumns},
            {"backCommand", backCommand},
            {"closeRect", popup.resetButton ? ScreenRect(popup.resetButton.get()) : nullptr},
            {"cells", cells}};
}

}  // namespace

nlohmann::json DumpTreePopup() {
    const TreeViewController* controller = TreeViewController::instance();
    if (!controller) return {{"controller", false}};
    nlohmann::json popups = nlohmann::json::array();
    // Matched to treeViewPopups by position: index 0 is reported as "BelowShop" and index 1 as
    // "AboveShop".
    const char* types[] = {"BelowShop", "AboveShop"};
    for (std::size_t i = 0; i < controller->treeViewPopups.size(); ++i)
        if (const TreeViewPopup* popup = controller->treeViewPopups[i].get())
            popups.push_back(Popup(*popup, types[i]));
    return {{"controller", true}, {"popups", popups}};
}

// Needs at least two numbers in the command, which become the x and y of the item definition.
std::string ShowTreePopup(const ScriptCommand& c) {
    auto* engine = engine::Engine::Current();
    const TreeViewPopupProxy* proxy = engine ? engine->FindObjectOfType<TreeViewPopupProxy>() : nullptr;
    if (!proxy) return "there is no item-tree proxy (the game scene is not loaded)";
    // Only the exact text "AboveShop" picks that popup; any other text, an empty one included,
    // means BelowShop.
    proxy->ShowItemTree({static_cast<std::int32_t>(c.numbers[0]), static_cast<std::int32_t>(c.numbers[1])},
                        c.text == "AboveShop" ? TreeViewController::PopupType::AboveShop
                                              : TreeViewController::PopupType::BelowShop);
    return {};
}

std::string SetFlashSaleOffer(const ScriptCommand& c) {
    FlashSaleProxy::Items items;
    // Numbers are taken in pairs: 5, 3, 5, 4 gives item 0 as (5, 3) and item 1 as (5, 4). The i +
    // 1 bound drops an unpaired last number, and an empty list gives no items.
    for (std::size_t i = 0; i + 1 < c.numbers.size(); i += 2) {
        FlashSaleItemRuntimeData item;
        item.id = static_cast<std::int32_t>(i / 2);
        item.currentAvailableAmount = 1;
        item.itemDefinition = {static_cast<std::int32_t>(c.numbers[i]),
                               static_cast<std::int32_t>(c.numbers[i + 1])};
        items.push_back(item);
    }
    // The text "offer" passes true and any other text false; the items go along in both cases.
    FlashSaleProxy::SetOfferForTesting(c.text == "offer", std::move(items));
    return {};
}

}  // namespace tolvanne::host
