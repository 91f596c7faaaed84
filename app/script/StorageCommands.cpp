/*
 * Works the developer item panel from a script and reports the storage popup as JSON. The panel
 * commands go through the same input fields and buttons that a user would touch, so the game's own
 * click handlers do the work. Each of them ends in FrameUnless: a missing panel or button becomes
 * a problem text that stops the script, and success runs one frame. The dump only reads the
 * controller and its views, and answers null when there is no controller.
 */
#include "app/script/StorageCommands.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "app/dumps/BoardViewDump.h"
#include "app/script/ScriptHost.h"
#include "app/script/ScriptRegistry.h"
#include "board/panels/StorageController.h"
#include "board/panels/StorageItemView.h"
#include "board/view/DebugAddItemController.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/ui/CustomButton.h"
#include "framework/utilities/extensions/Ext.h"
#include "game/scenes/DeveloperPanelBuild.h"

namespace tolvanne::host {

namespace {

// These names are part of the dump's output, so renaming one changes what readers of the dump must
// match.
const char* StateName(StorageItemView::State state) {
    switch (state) {
        case StorageItemView::State::Locked:
            return "Locked";
        case StorageItemView::State::EmptyUnlocked:
            return "EmptyUnlocked";
        case StorageItemView::State::FullUnlocked:
            return "FullUnlocked";
    }
    // Reached only by a value outside the three enumerators; leaving out a default case lets the
    // compiler warn when a new state is added.
    return "";
}

// A missing text component reads as an empty string, so the dump keeps its field.
std::string TextOf(const engine::Text* text) {
    return text ? text->text() : std::string();
}

// Clicks a developer panel button found by its object's name.
std::string Click(const char* name) {
    // The panel may be hidden: the button is found among the inactive objects too.
    for (CustomButton* button : engine::FindObjectsOfType<CustomButton>(true))
        if (button->gameObject()->name() == name) {
            // Invokes the click event directly, with no pointer input or hit test, which is why a
            // hidden panel does not matter. The first button of that name is clicked and the
            // search ends; the empty result means success to FrameUnless.
            button->onClick.Invoke();
            return {};
        }
    return std::string("there is no developer button ") + name + " (the game scene is not loaded)";
}

}  // namespace

// Builds the whole answer from the present state of the views, without changing anything. Optional
// parts become null instead of being left out, so the keys stay the same whenever a controller
// exists.
nlohmann::json DumpStorage() {
    const StorageController* storage = StorageController::instance();
    // The nullptr becomes a JSON null, and the command then writes {"storage":null}.
    if (!storage) return nullptr;
    nlohmann::json slots = nlohmann::json::array();
    for (std::size_t i = 0; i < storage->storageItemViews.size(); ++i) {
        const StorageItemView* view = storage->storageItemViews[i].get();
        // Empty places are skipped, so an index in the output can differ from the index in the
        // list; "slot" carries the view's own id for that reason.
        if (!view) continue;
        // Tree and level are reported only for a full slot. For the other states "item" is null,
        // whatever the view's two ids hold.
        const bool full = view->state() == StorageItemView::State::FullUnlocked;
        slots.push_back({{"slot", view->id},
                         {"state", StateName(view->state())},
                         {"item", full ? nlohmann::json{{"tree", view->treeID}, {"level", view->nodeID}}
                                       : nlohmann::json(nullptr)},
                         {"visible", Ext::IsVisible(view->mainCanvasGroup.get())},
                         {"rect", ScreenRect(view)},
                         {"infoRect", view->infoButton ? ScreenRect(view->infoButton.get()) : nullptr}});
    }
    const CustomButton* unlock = storage->getSlotButton.get();
    // The null check is part of `shown`, so the rectangle further down is taken only from a button
    // that exists and is active.
    const bool shown = unlock && unlock->gameObject()->activeInHierarchy();
    // The mode also selects which of the two labels is read as the button's text.
    const bool ad = storage->buttonState() == StorageController::ButtonState::Ad;
    // The icon counts as active only if it has a sprite and that sprite is the active one. Without
    // the check for a sprite, two unset sprites would compare equal and be reported as active.
    const engine::Image* icon = storage->removeForAdImage.get();
    nlohmann::json button{
        {"shown", shown},
        {"mode", ad ? "Ad" : "HardCurrency"},
        {"text", ad ? TextOf(storage->removeForAdButtonText.get())
                    : TextOf(storage->removeForHardCurrencyText.get())},
        {"adIcon", icon && icon->sprite() && icon->sprite() == storage->removeForAdSpriteActive ? "active"
                                                                                                : "inactive"},
        {"rect", shown ? ScreenRect(unlock) : nullptr}};
    return {
        {"open", storage->IsOpen()},
        {"slots", slots},
        {"unlockButton", button},
        {"adsWatchedCounter", storage->adsWatchedCounter},
        {"adsRequired", storage->adsRequiredToWatchToExtendStorage},
        {"exitRect", storage->exitButton ? ScreenRect(storage->exitButton.get()) : nullptr},
        {"openRect", storage->storageOpenButton ? ScreenRect(storage->storageOpenButton.get()) : nullptr}};
}

namespace {

// Zero arguments means the verb stands alone: `dev-delete` passes, `dev-delete 3` is refused.
bool NoArguments(const ScriptLine& in, ScriptCommand&) {
    return in.ArgCount(0);
}

}  // namespace

void RegisterStorageCommands(ScriptRegistry& registry) {
    registry.Add(
        {"dev-add-item",
         {R"md(| `dev-add-item TREE LEVEL` | types the two words into the developer item panel's tree and level fields and clicks its add button (development build only: `--developer`): two 32-bit whole numbers push that item on the reward inventory with the source `debug` in the next frame (an item the trees lack is dropped there); any other text requests nothing; one frame |)md"},
         [](const ScriptLine& in, ScriptCommand& c) {
             // The two texts go into the developer panel's fields as typed: the panel reads them.
             if (!in.ArgCount(2)) return false;
             // Exactly two texts are stored, which the action's at(0) and at(1) rely on. They are
             // not checked as numbers, so `dev-add-item x 1` is a valid line.
             c.args = {in.word(1), in.word(2)};
             return true;
         },
         [](ScriptHost& host, const ScriptCommand& c) {
             // This first search covers active objects only. If it finds nothing, a second one
             // includes inactive objects, to tell a panel that is switched off from a scene that
             // is not loaded and to word the error accordingly.
             auto* request = engine::FindObjectOfType<DebugAddItemController>();
             // A player's build switches the panel off before its request listens to the button.
             if (!request && engine::FindObjectOfType<DebugAddItemController>(true))
                 return host.FrameUnless(
                     c, "the developer item panel is in the development build only (start with --developer)");
             if (!request || !request->treeIDInputField || !request->nodeDInputField ||
                 !request->addItemButton)
                 return host.FrameUnless(c,
                                         "there is no developer item panel (the game scene is not loaded)");
             // Typed as a tester types them: any text, the panel decides what it reads.
             request->treeIDInputField->setText(c.args.at(0));
             request->nodeDInputField->setText(c.args.at(1));
             // The click comes after both texts are set, because the panel takes its request from
             // the fields.
             request->addItemButton->onClick.Invoke();
             // The item arrives in the next frame, which is the one run here, so the command after
             // this one can already see the result.
             return host.FrameUnless(c, {});
         },
         nullptr});
    // The three button commands share one table row, so each entry carries the same text.
    const std::string buttonsRow =
        R"md(| `dev-level-up`, `dev-level-down`, `dev-delete` | clicks the developer item panel's button: the board's selected item goes one level up or down (not past its tree's ends) or is removed (source `Debug`); without a selection nothing happens; one frame |)md";
    registry.Add({"dev-level-up",
                  {buttonsRow},
                  NoArguments,
                  [](ScriptHost& host, const ScriptCommand& c) {
                      // Click runs first, as the argument, and its result decides between a frame
                      // and a stop: the click's effect is in place before the frame begins.
                      return host.FrameUnless(c, Click(DeveloperPanelBuild::kLevelUpButton));
                  },
                  nullptr});
    registry.Add({"dev-level-down",
                  {buttonsRow},
                  NoArguments,
                  [](ScriptHost& host, const ScriptCommand& c) {
                      return host.FrameUnless(c, Click(DeveloperPanelBuild::kLevelDownButton));
                  },
                  nullptr});
    registry.Add({"dev-delete",
                  {buttonsRow},
                  NoArguments,
                  [](ScriptHost& host, const ScriptCommand& c) {
                      return host.FrameUnless(c, Click(DeveloperPanelBuild::kDeleteButton));
                  },
                  nullptr});
    registry.AddDump(
        "dump storage", "storage", [](ScriptHost&) { return DumpStorage(); },
        {R"md(| `dump storage` | `{"storage":{"open","slots":[{"slot","state":"Locked"\|"EmptyUnlocked"\|"FullUnlocked","item":{"tree","level"}\|null,"visible","rect","infoRect"}],"unlockButton":{"shown","mode":"Ad"\|"HardCurrency","text","adIcon":"active"\|"inactive","rect"},"adsWatchedCounter","adsRequired","exitRect","openRect"}}`: the storage popup (null before the game scene): each slot view as last built, the unlock button in the next slot with its face (`1x`, `2x`, `1/2` for ads, the gem price), the rewarded ads watched towards the next slot; rects are screen pixels for `tap` (`openRect` the board screen's storage button, `infoRect` a slot's info button) |)md"});
}

}  // namespace tolvanne::host
