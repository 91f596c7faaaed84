/*
 * Describes item views and the board's side effects as JSON for a dump. DumpItemView takes the
 * item from the view's parentSlotData and the appearance from the view's images and child objects,
 * so model and picture can be compared in one record. The other three functions take no view: they
 * read static records or the particle controller's instance.
 */
#include "app/dumps/BoardItemViewDump.h"

#include <nlohmann/json.hpp>
#include <string>

#include "board/view/BoardInterstitialOffers.h"
#include "board/view/BoardItemView.h"
#include "board/view/VFXBoardParticleController.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/presentation/floatingtext/FloatingTextProxy.h"

namespace tolvanne::host {

namespace {

// A missing object counts as not shown, so callers can pass an unset reference.
bool Shown(const engine::GameObject* g) {
    return g && g->activeSelf();
}

// The hidden image is tested first and wins when both images are visible. An image with alpha 0
// counts as absent, so a view whose images are both faded out is "Unlocked".
const char* Look(const BoardItemView& view) {
    if (view.hiddenImage && view.hiddenImage->alpha() > 0) return "Hidden";
    if (view.immovableImage && view.immovableImage->alpha() > 0) return "Immovable";
    return "Unlocked";
}

nlohmann::json Position(engine::Vector3 p) {
    return nlohmann::json::array({p.x, p.y, p.z});
}

}  // namespace

nlohmann::json DumpItemView(const BoardItemView& view) {
    const Entity& item = view.parentSlotData.Entity;
    nlohmann::json out;
    out["tree"] = item.TreeID;
    out["level"] = item.NodeID;
    out["id"] = item.ID;
    out["cell"] = nlohmann::json::array({view.parentSlotData.x, view.parentSlotData.y});
    out["look"] = Look(view);
    nlohmann::json indicators = nlohmann::json::array();
    if (Shown(view.spawnerIndicator.get())) indicators.push_back("spawner");
    if (Shown(view.timerIndicator.get())) indicators.push_back("timer");
    if (Shown(view.starIndicator.get())) indicators.push_back("star");
    out["indicators"] = indicators;
    // The key is left out, not set to null, when the timer indicator is off, because a fill amount
    // would then describe nothing on screen.
    if (view.timerGrey && Shown(view.timerIndicator.get())) out["timerFill"] = view.timerGrey->fillAmount();
    out["bubble"] = Shown(view.bubble.get());
    nlohmann::json marks = nlohmann::json::array();
    // Marks and matching callers are paired by index, and the caller list may be shorter. With
    // three checkmarks and one caller, a visible mark at index 2 gets caller -1. Hidden marks are
    // skipped, so the position in the output is not the checkmark's index.
    for (std::size_t i = 0; i < view.checkmark.size(); ++i)
        if (const engine::Image* mark = view.checkmark[i].get(); mark && Shown(mark->gameObject()))
            marks.push_back(
                {{"caller", i < view.activeMatchingCallers.size() ? view.activeMatchingCallers[i].id : -1},
                 {"sprite", mark->sprite() ? mark->sprite()->name : ""}});
    out["marks"] = marks;
    out["adventureMark"] = view.checkmarkAdventure && Shown(view.checkmarkAdventure->gameObject());
    out["effect"] = ParticleTypeName(view.VFXParticleType);
    out["effectIndex"] = view.VFXParticles;
    out["flying"] = view.IsFlying();
    out["visible"] = view.IsVisible();
    out["active"] = view.isActive;
    out["position"] = Position(view.transform()->position());
    return out;
}

nlohmann::json DumpAskedFloatingTexts() {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& shown : FloatingTextProxy::LastTexts())
        out.push_back({{"text", shown.text}, {"position", Position(shown.position)}});
    return out;
}

nlohmann::json DumpOfferedPlacements() {
    nlohmann::json out = nlohmann::json::array();
    for (const std::string& placement : BoardInterstitialOffers::Offered()) out.push_back(placement);
    return out;
}

nlohmann::json DumpBoardParticles() {
    using PT = VFXBoardParticleController::ParticleType;
    // Without a particle controller the result is null, which differs from a controller whose
    // counts are zero.
    const VFXBoardParticleController* c = VFXBoardParticleController::instance.get();
    if (!c) return nullptr;
    nlohmann::json out;
    for (const PT kind : {PT::Spawner, PT::Chest, PT::Bubble})
        out[ParticleTypeName(kind)] = {{"made", c->ListOf(kind)->size()}, {"lent", c->CountInUse(kind)}};
    return out;
}

}  // namespace tolvanne::host
