// The board/meta switch under the cover, and the tutorial's procedures and triggers.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "events/MergeFeverProxy.h"
#include "framework/analytics/DTDAnalyticsConfig.h"
#include "framework/analytics/DTDSendAnalytics.h"
#include "framework/ui/CustomButton.h"
#include "framework/utilities/extensions/Ext.h"
#include "meta/MetaMapProxy.h"
#include "shell/CanvasController.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/screens/TransitionView.h"

namespace tolvanne {

namespace {

void SetRaycasts(engine::CanvasGroup* group, bool on) {
    if (group) group->setBlocksRaycasts(on);
}

}  // namespace

// ---- The switch ------------------------------------------------------------------------------

void CanvasController::TransitionSequenceStart() {
    if (transitionBlocked) return;
    transitionBlocked = true;
    TransitionView* cover = transitionView.get();
    if (!cover) {
        // Without a cover the sides swap at once.
        TransitionSequenceEnd();
        return;
    }
    // Subscribed before the cover starts, so a cover that reports at once is still heard.
    transitionShown_ = cover->onTransitionShown.Subscribe(this, &CanvasController::TransitionSequenceEnd);
    cover->ShowTransition(transitionTimeInSeconds);
}

void CanvasController::OnTransitionToHome() {
    TransitionSequenceStart();
    fireAfterTransition_ = true;
}

void CanvasController::TransitionSequenceEnd() {
    TransitionView* cover = transitionView.get();
    transitionShown_.Release();
    // The flag still names the side being left: true here means that the meta side opens. It has
    // to be read before either branch flips it.
    if (currentlyOnBoard) {
        RemoveBackCommand();
        OnToMetaButtonClicked();
        currentlyOnBoard = false;
    } else {
        AddBackCommand();
        OnToBoardButtonClicked();
        currentlyOnBoard = true;
        // Counts entries to the board through this sequence; ForceTransitionToBoard sends nothing.
        // A missing config turns the event off.
        const DTDAnalyticsConfig* config = analyticsConfig.get();
        if (config && config->Data().play_click) DTDSendAnalytics::SendAnalytics(EventTable::play_click);
    }
    if (cover) {
        transitionHidden_ = cover->onTransitionHidden.Subscribe(this, &CanvasController::OnTransitionEnd);
        cover->HideTransition(transitionTimeInSeconds);
    }
    RaiseTransitionEnded();
    onScreenChanged.Invoke(currentOpenedMetaScreen_);
    CheckForWarningIndicators();
    // With no cover the hidden event will not come, and transitionBlocked would stay true and
    // refuse the following switches.
    if (!cover) OnTransitionEnd();
}

void CanvasController::RaiseTransitionEnded() {
    onTransitionEnded.Invoke();
    // Listeners added through the proxy hear it with the controller's own.
    CanvasControllerProxy::onTransitionBtweenMetaAndBoardEnded.Invoke();
}

void CanvasController::OnTransitionEnd() {
    transitionHidden_.Release();
    // Unlocked before the event below, so a listener of onHomeScreenOpened can start another
    // switch.
    transitionBlocked = false;
    if (fireAfterTransition_) {
        fireAfterTransition_ = false;
        onHomeScreenOpened.Invoke();
    }
}

void CanvasController::OnToBoardButtonClicked() {
    if (engine::ScrollRect* scroll = scrollRect.get()) scroll->setNormalizedPosition({0, 0});
    ChangeBetweenMetaBoard(true);
    onToBoardButtonClicked.Invoke();
    if (const MetaMapProxy* map = metaMapProxy.get()) map->ShowHome();
}

void CanvasController::OnToMetaButtonClicked() {
    const IMetaMapLayout* metaUI = metaMapUIController.get();
    // Checked before the groups change: the flight plays only with a layout whose home is not
    // visible, a session score above 0 and a callback set. A score of 12 with home hidden plays
    // it; a score of 0 does not.
    if (metaUI && !metaUI->IsHomeVisible() && MergeFeverProxy::GetCurrentSessionScore() > 0 && feverFlight)
        feverFlight();
    // Normalized scrolling puts screen i of five equally wide ones at i / 4, so home, index 2,
    // sits at 0.5.
    if (engine::ScrollRect* scroll = scrollRect.get()) scroll->setNormalizedPosition({0.5f, 0});
    ChangeBetweenMetaBoard(false);
    onToMetaButtonClicked.Invoke();
}

void CanvasController::ChangeBetweenMetaBoard(bool toBoard) {
    // The top panel is brought back for the board; the other direction leaves it as it was.
    if (toBoard) {
        Ext::Show(currencyCanvasGroup.get());
        ShowTopPanel();
    }
    for (const auto& group : canvasGroupsBoard) Ext::SetVisibility(group.get(), toBoard);
    for (const auto& group : canvasGroupsMeta) Ext::SetVisibility(group.get(), !toBoard);
}

void CanvasController::ForceTransitionToBoard() {
    const TransitionView* cover = transitionView.get();
    // A covered switch reads currentlyOnBoard when the cover is shown. Flipping it in the middle
    // would reverse that switch: on the way from meta to board the flag would already be true, and
    // TransitionSequenceEnd would open the meta side. transitionBlocked is not asked, so this
    // works under the tutorial's TransitionLock.
    if (currentlyOnBoard || (cover && cover->transitionInProgress)) return;
    OnToBoardButtonClicked();
    currentlyOnBoard = true;
}

void CanvasController::ForceTransitionToMeta() {
    const TransitionView* cover = transitionView.get();
    if (!currentlyOnBoard || (cover && cover->transitionInProgress)) return;
    OnToMetaButtonClicked();
    currentlyOnBoard = false;
}

// ---- Tutorial --------------------------------------------------------------------------------

void CanvasController::SetTabsInteractable(bool interactable, int except) {
    // The excepted tab gets the opposite value and not its old one: (false, 3) turns tabs 0, 1, 2
    // and 4 off and 3 on. With -1 no index matches. Unassigned buttons are skipped.
    for (int i = 0; i < static_cast<int>(uiButtons.size()); ++i)
        if (CustomButton* tab = uiButtons[static_cast<std::size_t>(i)].get())
            tab->setInteractable(i == except ? !interactable : interactable);
}

void CanvasController::GetTutorialProcedures(ITutorialClient::Procedures& procedures) {
    // The tutorial keeps the table for the whole run: every entry finds the controller anew.
    const engine::Ref<CanvasController> self(this);
    const auto on = [self](auto action) -> std::function<void()> {
        return [self, action] {
            if (CanvasController* c = self.get()) action(*c);
        };
    };
    using Group = engine::Ref<engine::CanvasGroup> CanvasController::*;
    // Makes two entries per name, so PlayButton gives PlayButtonLock and PlayButtonUnlock. The
    // entries keep a pointer to the member and not the group, so the field is read at each call
    // and a group assigned later is used.
    const auto lock = [&](const std::string& name, Group group) {
        procedures[name + "Lock"] =
            on([group](CanvasController& c) { SetRaycasts((c.*group).get(), false); });
        procedures[name + "Unlock"] =
            on([group](CanvasController& c) { SetRaycasts((c.*group).get(), true); });
    };
    procedures["TopPanelLock"] = on([](CanvasController& c) {
        c.isCurrencyPanelBlockedDueToTutorials_ = true;
        SetRaycasts(c.currencyCanvasGroup.get(), false);
    });
    procedures["TopPanelUnlock"] = on([](CanvasController& c) {
        c.isCurrencyPanelBlockedDueToTutorials_ = false;
        SetRaycasts(c.currencyCanvasGroup.get(), true);
    });
    lock("BottomPanel", &CanvasController::bottomPanelCanvasGroup);
    lock("PlayButton", &CanvasController::playButtonCanvasGroup);
    lock("HomeButton", &CanvasController::homeBuildButtonCanvasGroup);
    lock("BoardBottomPanel", &CanvasController::bottomBoardPanelCanvasGroup);
    lock("BoardBottomToMetaButton", &CanvasController::bottomToMetaPanelCanvasGroup);
    lock("BoardTopToMetaButton", &CanvasController::topToMetaPanelCanvasGroup);
    lock("StorageButton", &CanvasController::storagePanelCanvasGroup);
    procedures["TransitionLock"] = on([](CanvasController& c) { c.transitionBlocked = true; });
    procedures["TransitionUnlock"] = on([](CanvasController& c) { c.transitionBlocked = false; });
    procedures["ForceTransitionToBoard"] = on([](CanvasController& c) { c.ForceTransitionToBoard(); });
    procedures["ForceTransitionToMeta"] = on([](CanvasController& c) { c.ForceTransitionToMeta(); });
    procedures["BottomPanelLockAllExceptPetButton"] = on([](CanvasController& c) {
        c.SetTabsInteractable(false, static_cast<int>(MetaScreenId::Tamagotchi));
    });
    procedures["BottomPanelUnLockAllButton"] =
        on([](CanvasController& c) { c.SetTabsInteractable(true, -1); });
    procedures["BottomPanelLockAllButtons"] =
        on([](CanvasController& c) { c.SetTabsInteractable(false, -1); });
    // The order is that of the tab index: entry 0 calls OnClick(0), entry 4 OnClick(4). The array
    // needs at least kMetaScreenCount names, or the loop reads past its end.
    const char* const screens[] = {"TransitToCollections", "TransitToPetAdventures", "TransitToHome",
                                   "TransitToTamagotchi", "TransitToShop"};
    for (int id = 0; id < kMetaScreenCount; ++id)
        procedures[screens[id]] = on([id](CanvasController& c) { c.OnClick(id); });
}

void CanvasController::Subscribe(const std::string& name, engine::Event<>& event, const Listener& listener) {
    if (!listener) return;
    TutorialListener entry;
    entry.name = name;
    entry.listener = listener;
    // There are two empty cases: a null listener is refused above, while an empty function behind
    // a valid one is tested when the event fires and not at registration.
    entry.token = event.Add([listener] {
        if (*listener) (*listener)();
    });
    tutorialListeners_.push_back(std::move(entry));
}

void CanvasController::Unsubscribe(const std::string& name, engine::Event<>& event,
                                   const Listener& listener) {
    // Searches from the back, so of two equal registrations the newer goes and the older stays. An
    // unknown pair changes nothing.
    const auto it = std::find_if(tutorialListeners_.rbegin(), tutorialListeners_.rend(),
                                 [&](const auto& e) { return e.name == name && e.listener == listener; });
    if (it == tutorialListeners_.rend()) return;
    event.Remove(it->token);
    // erase needs a forward iterator, and base() points one past the element of the reverse one.
    // With a match at index 1 of 3, it.base() is index 2 and std::next(it).base() is index 1.
    tutorialListeners_.erase(std::next(it).base());
}

void CanvasController::GetEventRegistrationProcedures(ITutorialTrigger::Procedures& table) {
    // A Ref and a copied name go into each entry, since the table can outlive this call and the
    // controller.
    const engine::Ref<CanvasController> self(this);
    for (const char* name : kTriggerNames)
        table[name] = [self, name = std::string(name)](const Listener& l) {
            if (CanvasController* c = self.get()) c->Subscribe(name, c->TriggerEvent(name), l);
        };
}

void CanvasController::GetEventDeregistrationProcedures(ITutorialTrigger::Procedures& table) {
    const engine::Ref<CanvasController> self(this);
    for (const char* name : kTriggerNames)
        table[name] = [self, name = std::string(name)](const Listener& l) {
            // The name has to lead to the same event as at registration, because the stored token
            // belongs to the event that issued it.
            if (CanvasController* c = self.get()) c->Unsubscribe(name, c->TriggerEvent(name), l);
        };
}

engine::Event<>& CanvasController::TriggerEvent(const std::string& name) {
    if (name == "OnToBoardButtonClicked") return onToBoardButtonClicked;
    if (name == "OnToMetaButtonClicked") return onToMetaButtonClicked;
    // Reached for OnToPetButtonClicked, the one name in kTriggerNames not tested above.
    return onToPetButtonClicked;
}

}  // namespace tolvanne
