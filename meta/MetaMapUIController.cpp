/*
 * Switches the meta map between its home panels and its quest panels, with homeVisible deciding
 * which way the toggle button goes. Start wires the triggers: the button switches, a map
 * completion forces home, and a tap to continue only locks the button for a while. While quests
 * are shown this object sits on the command stack; going home or being destroyed takes it off. The
 * quest views are minimized or maximized with each switch.
 */
#include "meta/MetaMapUIController.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "framework/presentation/input/CommandBufferControllerProxy.h"
#include "framework/presentation/sound/SFXProxy.h"
#include "framework/utilities/extensions/Ext.h"
#include "meta/MetaMapAnimatablePanel.h"
#include "meta/MetaMapViewController.h"
#include "shell/screens/CanvasControllerProxy.h"

namespace tolvanne {

namespace {

// A panel under a disabled parent counts as inactive even when its own flag is set; a null panel
// gives false.
bool ActiveBoth(const MetaMapAnimatablePanel* panel) {
    const engine::GameObject* go = panel ? panel->gameObject() : nullptr;
    return go && go->activeSelf() && go->activeInHierarchy();
}

}  // namespace

void MetaMapUIController::Awake() {
    engine::MonoSingleton<MetaMapUIController>::Awake();
}

void MetaMapUIController::Start() {
    // An instance that is not the singleton subscribes to nothing, so one click is not handled
    // twice.
    if (Instance() != this) return;
    if (engine::Button* button = toggleButton.get())
        toggleClicked_ = button->onClick.Subscribe(this, &MetaMapUIController::ToggleMetaScreen);
    if (MetaMapViewController* view = MetaMapViewController::instance())
        tapToContinue_ = view->onTapToContinueClicked.Subscribe(this, &MetaMapUIController::OnTapToContinue);
    mapCompleted_ =
        MetaMapViewController::onMapCompletion.Subscribe([this](std::int32_t) { ShowHome(true); });
}

void MetaMapUIController::OnDestroy() {
    toggleClicked_.Release();
    tapToContinue_.Release();
    mapCompleted_.Release();
    if (const CommandBufferControllerProxy* stack = commandBufferControllerProxy.get())
        stack->RemoveCommand(this);
}

// Unforced, this does nothing when home is already up; forced, it repeats the whole switch, so a
// map completion resets the panels whatever homeVisible says.
void MetaMapUIController::ShowHome(bool isShowedForced) {
    if (homeVisible && !isShowedForced) return;
    if (const CommandBufferControllerProxy* stack = commandBufferControllerProxy.get())
        stack->RemoveCommand(this);
    for (const auto& ref : homeScreenPanels)
        if (MetaMapAnimatablePanel* panel = ref.get()) panel->Show();
    for (const auto& ref : questScreenPanels)
        if (MetaMapAnimatablePanel* panel = ref.get(); ActiveBoth(panel)) panel->Hide();
    homeVisible = true;
    if (engine::Image* image = toggleButtonImage.get()) image->setSprite(toggleButtonDefaultSprite);
    if (IQuestViewModes* quests = questProxy.get()) quests->MinimizeQuestViews();
}

void MetaMapUIController::ShowQuests(bool isShowedForced) {
    // Refusing an unforced call while quests are up also keeps this object from being added to the
    // command stack again.
    if (!isShowedForced && (MetaMapViewController::BuildModeLock || !homeVisible)) return;
    for (const auto& ref : homeScreenPanels)
        if (MetaMapAnimatablePanel* panel = ref.get(); ActiveBoth(panel)) panel->Hide();
    // Unlike the home panels in ShowHome, inactive quest panels are left as they are.
    for (const auto& ref : questScreenPanels)
        if (MetaMapAnimatablePanel* panel = ref.get(); ActiveBoth(panel)) panel->Show();
    homeVisible = false;
    if (engine::Image* image = toggleButtonImage.get()) image->setSprite(toggleButtonPressedSprite);
    if (const CommandBufferControllerProxy* stack = commandBufferControllerProxy.get())
        stack->AddCommand(this);
    if (IQuestViewModes* quests = questProxy.get()) quests->MaximizeQuestViews();
}

void MetaMapUIController::ToggleMetaScreen() {
    const CanvasControllerProxy* canvas = canvasController.get();
    if ((canvas && canvas->BottomPanelBlocked()) || MetaMapViewController::BuildModeLock) return;
    if (homeVisible)
        ShowQuests(false);
    else
        ShowHome(false);
    if (canvas) canvas->CheckForWarningIndicators();
    if (const SFXProxy* sfx = sfxProxy.get()) sfx->PlaySound(audioClip, SoundType::Effect, 1, false);
    onMetaScreenChanged.Invoke();
}

void MetaMapUIController::OnTapToContinue() {
    engine::Button* button = toggleButton.get();
    if (!button) return;
    button->setInteractable(false);
    // A new tap restarts the wait. Left running, the older routine would unlock the button early:
    // with a 2 second wait and taps at 0 and 1, at 2 instead of 3.
    if (unlockToggle_.running()) StopRoutine(unlockToggle_);
    unlockToggle_ = StartRoutine(UnlockToggleLater());
}

engine::Routine MetaMapUIController::UnlockToggleLater() {
    co_await engine::Wait::Seconds(kToggleLockAfterTapSeconds);
    if (engine::Button* button = toggleButton.get()) button->setInteractable(true);
}

void MetaMapUIController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    // Both procedures capture this, so they must not run after the controller is gone.
    procedures["HideMetaUI"] = [this] {
        Ext::Hide(bottomPanel.get());
        Ext::Hide(topPanel.get());
    };
    procedures["ShowMetaUI"] = [this] {
        Ext::Show(bottomPanel.get());
        Ext::Show(topPanel.get());
    };
}

}  // namespace tolvanne
