/*
 * Gathers the state of the out-of-energy popup from its controller, and asks the command buffer
 * controller whether the popup's back command is registered. The label texts stand beside the
 * controller's own prices and amounts, so the two can be compared in one dump.
 */
#include "app/dumps/EnergyPopupDump.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "board/economy/OutOfEnergyController.h"
#include "engine/ui/Text.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/utilities/extensions/Ext.h"

namespace tolvanne::host {

namespace {

// An unset label reads as an empty string, so the keys under labels are there with a string
// whatever the popup has wired up.
std::string TextOf(const engine::Ref<engine::Text>& label) {
    const engine::Text* text = label.get();
    return text ? text->text() : std::string();
}

}  // namespace

nlohmann::json DumpEnergyPopup() {
    const OutOfEnergyController* c = OutOfEnergyController::instance();
    // A single key and value pair in double braces becomes a JSON object, not an array.
    if (!c) return {{"controller", false}};
    bool registered = false;
    if (const CommandBufferController* commands = CommandBufferController::Instance()) {
        const std::vector<std::string> names = commands->CommandNames();
        // Commands are matched by the name of the controller's game object, so renaming that
        // object changes this result. Without a command buffer controller the flag stays false.
        registered = std::count(names.begin(), names.end(), c->gameObject()->name()) > 0;
    }
    // May be null, in which case gemsButtonInteractable is false.
    const CustomButton* gems = c->forDiamondsButton.get();
    return {{"controller", true},
            {"open", c->IsOpen()},
            {"visible", Ext::IsVisible(c->canvasEnergyInfoPopup.get())},
            {"backCommand", registered},
            {"labels",
             {{"energy", TextOf(c->currentEnergyCounter)},
              {"price", TextOf(c->diamondCost)},
              {"gemsReward", TextOf(c->diamondRewardAmount)},
              {"videoReward", TextOf(c->adRewardAmount)}}},
            {"options", {{"gems", c->GemOptionShown()}, {"video", c->VideoOptionShown()}}},
            {"gemsButtonInteractable", gems && gems->interactable()},
            {"tutorialMode", c->tutorialMode},
            {"glow", c->GlowShown()},
            {"lowEnergyThreshold", c->lowEnergyThreshold},
            {"price", c->priceOfEnergyToBeAddedByDiamonds},
            {"energyForGems", c->energyToBeAddedForDiamonds},
            {"energyForVideo", c->energyToBeAddedForAd},
            {"placement", c->adSpotData.placementName}};
}

}  // namespace tolvanne::host
