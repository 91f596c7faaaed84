/*
 * Makes the game scene's popup controller and gives it the canvas groups of the main-screen panels
 * to block. The panels are looked up by path, so they must exist before GameScene runs; one that
 * is not found costs a warning, not the build.
 */
#include "game/PopupsBuild.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/CanvasGroup.h"
#include "game/GameAssets.h"
#include "shell/popups/PopupController.h"

namespace tolvanne {

namespace {
constexpr const char* kMainScreenPanels[] = {
    "GameCanvas/DeveloperPanel",
    "GameCanvas/BoardScreen",
};
}  // namespace

std::span<const char* const> PopupsBuild::MainScreenPanels() {
    return kMainScreenPanels;
}

void PopupsBuild::BlockDuringSequences(engine::GameObject* panel) {
    // Uses the shared instance rather than a parameter, so a call before a controller exists
    // silently does nothing.
    PopupController* controller = PopupController::instance.get();
    if (!controller || !panel) return;
    auto* group = panel->GetComponent<engine::CanvasGroup>();
    if (!group) group = panel->AddComponent<engine::CanvasGroup>();
    // Nothing filters duplicates here: passing a panel twice lists its group twice.
    controller->canvasGroupsToBlock.emplace_back(group);
}

PopupController* PopupsBuild::GameScene() {
    auto* go = engine::GameObject::Create("PopupController");
    auto* controller = go->AddComponent<PopupController>();
    controller->popupConfig = GameAssets::Popups();
    for (const char* path : MainScreenPanels()) {
        if (engine::GameObject* panel = engine::GameObject::Find(path))
            BlockDuringSequences(panel);
        else
            engine::Debug::LogWarning(std::string("[Popups] No main-screen panel ") + path + " to block");
    }
    return controller;
}

}  // namespace tolvanne
