/*
 * Shows what the popup controller holds: its queue, its single slots, its candidate lists and the
 * panels it blocks. The lists go through Popups and the slots through Popup, so both describe a
 * popup in the same way. A separate entry point starts the post-level-up sequence.
 */
#include "app/dumps/PopupsDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "shell/popups/PopupController.h"
#include "shell/popups/PopupProxy.h"

namespace tolvanne::host {

namespace {

nlohmann::json Popup(const PopupProxy* popup) {
    if (!popup) return nullptr;
    return {
        {"name", popup->spotData.name}, {"id", popup->spotData.id}, {"object", popup->gameObject()->name()}};
}

// References whose popup is gone are skipped, so a list can come out shorter than the controller's
// own, whereas an empty single slot is printed as null.
template <class List>
nlohmann::json Popups(const List& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& ref : list)
        if (const PopupProxy* popup = ref.get()) out.push_back(Popup(popup));
    return out;
}

}  // namespace

nlohmann::json DumpPopups() {
    const PopupController* c = PopupController::instance.get();
    if (!c) return nullptr;
    nlohmann::json out;
    out["launchQueueBuilt"] = c->launchQueueBuilt();
    out["sequenceRunning"] = c->sequenceRunning();
    out["queue"] = Popups(c->popupQueue());
    out["current"] = Popup(c->currentPopup());
    out["forcedLast"] = Popup(c->forcedLastPopup());
    out["launchCandidates"] = Popups(c->popupsToShowOnLaunch());
    out["postLevelUpCandidates"] = Popups(c->popupsToShow());
    nlohmann::json groups = nlohmann::json::array();
    // One panel that fails either test turns the whole answer false. It starts as true, so with no
    // live panel in the list the result is true.
    bool takeInput = true;
    for (const auto& ref : c->canvasGroupsToBlock) {
        const engine::CanvasGroup* group = ref.get();
        if (!group) continue;
        groups.push_back({{"object", group->gameObject()->name()},
                          {"interactable", group->interactable()},
                          {"blocksRaycasts", group->blocksRaycasts()}});
        takeInput = takeInput && group->interactable() && group->blocksRaycasts();
    }
    out["blockedGroups"] = std::move(groups);
    out["blockedGroupsTakeInput"] = takeInput;
    return out;
}

void StartPostLevelUpPopups() {
    PopupController::StartPostLevelUpSequence();
}

}  // namespace tolvanne::host
