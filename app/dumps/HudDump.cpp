/*
 * Collects the top panel's state by searching the current engine for its views. The currency panel
 * decides whether there is anything to dump; the counters, the energy view and the level view are
 * then searched for separately, and the last two add their keys only if found. A reader must
 * therefore treat countdown and level as optional.
 */
#include "app/dumps/HudDump.h"

#include <nlohmann/json.hpp>

#include "board/economy/CurrencyPanelView.h"
#include "board/economy/CurrencyPresenter.h"
#include "board/economy/EnergyView.h"
#include "board/economy/LevelView.h"
#include "board/model/CurrencyType.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/world/ParticleSystem.h"
#include "framework/ui/CustomButton.h"

namespace tolvanne::host {

namespace {

// Builds the entry for one counter. The first five keys are there each time, with an empty label
// when the counter has no label object.
nlohmann::json Counter(const CurrencyPresenter& counter) {
    nlohmann::json out{{"name", counter.gameObject()->name()},
                       {"currency", ToString(counter.currencyType)},
                       {"label", counter.amountLabel ? counter.amountLabel->text() : ""},
                       {"look", counter.infinity() ? "infinity" : "amount"},
                       {"counting", counter.counting()}};
    // The key is added only if the counter has such an image; an empty value then means that the
    // image has no sprite.
    if (const engine::Image* image = counter.infinityImage.get())
        out["infinityImage"] = image->sprite() ? image->sprite()->name : "";
    // Likewise left out when the counter has no spend effect, so a missing key is not the same as
    // false.
    if (const engine::ParticleSystem* particles = counter.spendEffectParticles.get())
        out["spendEffectPlaying"] = particles->isPlaying();
    return out;
}

// Gives three answers: true or false for the button object's own active flag, and null when the
// panel has no such button.
nlohmann::json Button(const engine::Ref<CustomButton>& button) {
    const CustomButton* b = button.get();
    return b ? nlohmann::json(b->gameObject()->activeSelf()) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json DumpHud() {
    engine::Engine* e = engine::Engine::Current();
    // With no engine the panel is null too. Getting past the next check therefore proves that e is
    // set, which is why the searches below use it without testing it again.
    const CurrencyPanelView* panel = e ? e->FindObjectOfType<CurrencyPanelView>() : nullptr;
    if (!panel) return nullptr;
    nlohmann::json counters = nlohmann::json::array();
    // Finds the counters across the loaded objects and not through the panel, so the array isn't
    // limited to those the panel refers to.
    for (const CurrencyPresenter* counter : e->FindObjectsOfType<CurrencyPresenter>())
        counters.push_back(Counter(*counter));
    nlohmann::json out{{"counters", counters},
                       {"buttons",
                        {{"settings", Button(panel->settingsButton)},
                         {"energy", Button(panel->energyShopButton)},
                         {"gems", Button(panel->diamondsShopButton)}}}};
    if (const EnergyView* energy = e->FindObjectOfType<EnergyView>()) {
        // A missing canvas group counts as alpha 0, which reads the same as a fully faded
        // countdown.
        out["countdown"] = {{"text", energy->refilEnergyCounter ? energy->refilEnergyCounter->text() : ""},
                            {"alpha", energy->canvasGroup ? energy->canvasGroup->alpha() : 0.f}};
    }
    if (const LevelView* level = e->FindObjectOfType<LevelView>()) {
        // The two hint values come from different places: hint is what the level view says,
        // hintShown is whether the bubble object is active. A missing bubble gives false.
        out["level"] = {{"label", level->levelLabel ? level->levelLabel->text() : ""},
                        {"hint", level->isHintOn()},
                        {"hintShown", level->xpHintBubble && level->xpHintBubble->activeSelf()}};
    }
    return out;
}

}  // namespace tolvanne::host
