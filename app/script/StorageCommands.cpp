#include "app/script/StorageCommands.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "app/dumps/BoardViewDump.h"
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
#include "game/DeveloperPanelBuild.h"

namespace tolvanne::host {

namespace {

const char* StateName(StorageItemView::State state) {
    switch (state) {
        case StorageItemView::State::Locked:
            return "Locked";
        case StorageItemView::State::EmptyUnlocked:
            return "EmptyUnlocked";
        case StorageItemView::State::FullUnlocked:
            return "FullUnlocked";
    }
    return "";
}

std::string TextOf(const engine::Text* text) {
    return text ? text->text() : std::string();
}

// Clicks a developer panel button found by its object's name.
std::string Click(const char* name) {
    // The panel may be hidden: the button is found among the inactive objects too.
    for (CustomButton* button : engine::FindObjectsOfType<CustomButton>(true))
        if (button->gameObject()->name() == name) {
            button->onClick.Invoke();
            return {};
        }
    return std::string("there is no developer button ") + name + " (the game scene is not loaded)";
}

}  // namespace

std::string RunDeveloperCommand(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    switch (c.kind) {
        case K::DevAddItem: {
            auto* request = engine::FindObjectOfType<DebugAddItemController>();
            if (!request || !request->treeIDInputField || !request->nodeDInputField ||
                !request->addItemButton)
                return "there is no developer item panel (the game scene is not loaded)";
            // Typed as a tester types them: any text, the panel decides what it reads.
            request->treeIDInputField->setText(c.args.at(0));
            request->nodeDInputField->setText(c.args.at(1));
            request->addItemButton->onClick.Invoke();
            return {};
        }
        case K::DevLevelUp:
            return Click(DeveloperPanelBuild::kLevelUpButton);
        case K::DevLevelDown:
            return Click(DeveloperPanelBuild::kLevelDownButton);
        case K::DevDelete:
            return Click(DeveloperPanelBuild::kDeleteButton);
        default:
            return "not a developer command";
    }
}

nlohmann::json DumpStorage() {
    const StorageController* storage = StorageController::instance();
    if (!storage) return nullptr;
    nlohmann::json slots = nlohmann::json::array();
    for (std::size_t i = 0; i < storage->storageItemViews.size(); ++i) {
        const StorageItemView* view = storage->storageItemViews[i].get();
        if (!view) continue;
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
    const bool shown = unlock && unlock->gameObject()->activeInHierarchy();
    const bool ad = storage->buttonState() == StorageController::ButtonState::Ad;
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

}  // namespace tolvanne::host
