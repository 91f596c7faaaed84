/*
 * Builds the tutorial controller object for the game scene and connects it to what is already
 * there. GameScene creates the controller, hands it the step lists loaded by name, then searches
 * the scene for the components that take part and puts proxies and targets carrying ids on their
 * objects. The search happens at the time of the call, so the screens must be built first. A
 * component that is not found is logged and left out, while a missing target place is passed over
 * silently.
 */
#include "game/scenes/TutorialBuild.h"

#include <string>
#include <type_traits>

#include "board/model/GameplayController.h"
#include "board/panels/InventoryController.h"
#include "board/panels/InventoryViewController.h"
#include "board/view/BoardViewTutorialController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/diag/Debug.h"
#include "framework/analytics/AnalyticsProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/presentation/input/CommandBufferController.h"
#include "framework/save/SaveLoadProxy.h"
#include "framework/ui/CustomButton.h"
#include "game/adapters/GameAssets.h"
#include "game/adapters/GameSaveModules.h"
#include "game/scenes/SceneBuild.h"
#include "shell/tutorial/TutorialClientProxy.h"
#include "shell/tutorial/TutorialController.h"
#include "shell/tutorial/TutorialStep.h"
#include "shell/tutorial/TutorialTarget.h"
#include "shell/tutorial/TutorialTriggerProxy.h"

namespace tolvanne {

namespace {

template <class T>
T* FindInScene() {
    return SceneBuild::InScene<T>(true);
}

// The proxies on the component's object: a client, a trigger or both under one id.
template <class T>
void Participate(int id, const char* name) {
    // The name serves only the warning; the search goes by type. T must be a complete type here,
    // because the base checks below depend on its definition, so its header has to be included.
    T* component = FindInScene<T>();
    if (!component) {
        engine::Debug::LogWarning(std::string("[Tutorial] No ") + name + " in the scene to take part");
        return;
    }
    engine::GameObject* go = component->gameObject();
    // Both checks run at compile time and are independent: a type with both interfaces gets two
    // proxies with the same id, and a type with neither gets none and no warning.
    if constexpr (std::is_base_of_v<ITutorialClient, T>) go->AddComponent<TutorialClientProxy>()->id = id;
    if constexpr (std::is_base_of_v<ITutorialTrigger, T>) go->AddComponent<TutorialTriggerProxy>()->id = id;
}

void Target(engine::Transform* place, int id) {
    // A null place gets no target, so callers can pass the board's references unchecked.
    if (place) place->gameObject()->AddComponent<TutorialTarget>()->targetID = id;
}

std::vector<engine::Ref<TutorialStep>> Steps(const std::vector<const char*>& names) {
    std::vector<engine::Ref<TutorialStep>> steps;
    steps.reserve(names.size());
    // One entry is added per name in the same order, so the entry at index 2 comes from the third
    // name. The linear ids depend on this.
    for (const char* name : names) steps.emplace_back(TutorialStep::Load(name));
    return steps;
}

}  // namespace

// Step02_FirstConsume at index 2 has id 2, so inserting or reordering names renumbers the steps
// that move.
const std::vector<const char*>& TutorialBuild::LinearSteps() {
    // A linear step's id is its index here.
    static const std::vector<const char*> steps{"Step00_FirstSpawn", "Step01_FirstMerge",
                                                "Step02_FirstConsume"};
    return steps;
}

const std::vector<const char*>& TutorialBuild::NonLinearSteps() {
    static const std::vector<const char*> steps{"Step500_ChestFromInventory", "Step510_FirstTimedChest",
                                                "Step511_TimedChestAgain", "Step520_AfterLaunchPopups",
                                                "CanvasPlayButtonHint"};
    return steps;
}

TutorialController* TutorialBuild::GameScene() {
    auto* go = engine::GameObject::Create("TutorialController");
    auto* tutorial = go->AddComponent<TutorialController>();
    tutorial->analyticsConfig = GameAssets::DTDAnalytics();
    tutorial->analyticsProxy = go->AddComponent<AnalyticsProxy>();
    tutorial->saveLoadProxy = GameSaveModules::Attach(go, "TutorialController");
    tutorial->tutorialStepsLinear = Steps(LinearSteps());
    tutorial->tutorialStepsNonLinear = Steps(NonLinearSteps());
    // The developer's step replays the chain from its start.
    if (!tutorial->tutorialStepsLinear.empty()) tutorial->debugStep = tutorial->tutorialStepsLinear.front();
    // Nothing is drawn yet: the pointer, the spotlight and the speech bubble stay empty.

    Participate<GameplayController>(kGameplayControllerID, "GameplayController");
    Participate<BoardViewTutorialController>(kBoardViewTutorialControllerID, "BoardViewTutorialController");
    Participate<InventoryController>(kInventoryControllerID, "InventoryController");
    Participate<InventoryViewController>(kInventoryViewControllerID, "InventoryViewController");
    Participate<CommandBufferController>(kCommandBufferControllerID, "CommandBufferController");

    // This is null when the board view was not found. Participate has already logged that, so the
    // targets are just skipped.
    if (auto* board = FindInScene<BoardViewTutorialController>()) {
        Target(board->tutorialFirstMergeTarget.get(), kFirstMergeTargetID);
        Target(board->tutorialSecondMergeTarget.get(), kSecondMergeTargetID);
        Target(board->tutorialThirdMergeTarget.get(), kThirdMergeTargetID);
        Target(board->tutorialSpawnTarget.get(), kSpawnTargetID);
        Target(board->tutorialStarTarget.get(), kStarTargetID);
        Target(board->tutorialBlockedAreaTarget.get(), kBlockedAreaTargetID);
    }
    // The collect button is checked first because transform() is called on it before Target can
    // test for null.
    if (auto* inventory = FindInScene<InventoryViewController>())
        if (inventory->collect) Target(inventory->collect->transform(), kInventoryButtonTargetID);
    return tutorial;
}

}  // namespace tolvanne
