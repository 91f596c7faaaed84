/*
 * Creates the popup controller of the game scene and registers the panels that stop taking input
 * while a popup sequence plays. GameScene makes the controller and passes the panels named in
 * kMainScreenPanels to BlockDuringSequences, which other scene code can also call for a panel of
 * its own. The panels are found by object name, so a renamed object needs the same change in the
 * list.
 */
#include "game/scenes/PopupsBuild.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "game/adapters/GameAssets.h"
#include "game/scenes/SceneBuild.h"
#include "shell/popups/PopupController.h"
#include "shell/tutorial/TutorialTriggerProxy.h"

namespace tolvanne {

namespace {
constexpr const char* kMainScreenPanels[] = {
    "DeveloperPanel",
    "BoardScreen",
};
}  // namespace

std::span<const char* const> PopupsBuild::MainScreenPanels() {
    return kMainScreenPanels;
}

void PopupsBuild::BlockDuringSequences(engine::GameObject* panel) {
    // While the scene is being built the controller has not taken its place yet.
    PopupController* controller = PopupController::instance.get();
    if (!controller) controller = SceneBuild::InScene<PopupController>();
    if (!controller || !panel) return;
    auto* group = panel->GetComponent<engine::CanvasGroup>();
    if (!group) group = panel->AddComponent<engine::CanvasGroup>();
    // The list is not searched for an earlier entry, so a panel should be passed once.
    controller->canvasGroupsToBlock.emplace_back(group);
}

PopupController* PopupsBuild::GameScene() {
    auto* go = engine::GameObject::Create("PopupController");
    // Must exist before the loop below: BlockDuringSequences looks the controller up instead of
    // receiving it, and returns without effect when it finds none.
    auto* controller = go->AddComponent<PopupController>();
    controller->popupConfig = GameAssets::Popups();
    go->AddComponent<TutorialTriggerProxy>()->id = kTutorialTriggerId;
    for (const char* path : MainScreenPanels()) {
        if (engine::GameObject* panel = SceneBuild::FindObject(path))
            BlockDuringSequences(panel);
        else
            engine::Debug::LogWarning(std::string("[Popups] No main-screen panel ") + path + " to block");
    }
    return controller;
}

}  // namespace tolvanne
