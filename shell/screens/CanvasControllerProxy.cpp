/*
 * Passes calls on to the main canvas, which is looked up anew each time, so a canvas that appears
 * later is picked up without any set-up here. Listener calls add to the canvas's own events, apart
 * from the end of a board/meta switch, which is a static event of this class. The adventure switch
 * is the one request that spans time: it starts a switch, waits for its end through a subscription
 * held here, and then opens the pet screen.
 */
#include "shell/screens/CanvasControllerProxy.h"

#include "shell/CanvasController.h"

namespace tolvanne {

// The reference set on the component wins over the singleton. Either may be missing, so callers
// test the result for null.
CanvasController* CanvasControllerProxy::Canvas() const {
    if (CanvasController* set = canvasController.get()) return set;
    return CanvasController::Instance();
}

MetaScreenId CanvasControllerProxy::CurrentOpenedMetaScreenId() const {
    const CanvasController* canvas = Canvas();
    return canvas ? canvas->CurrentOpenedMetaScreen() : MetaScreenId::Home;
}

bool CanvasControllerProxy::CurrentlyOnBoard() const {
    const CanvasController* canvas = Canvas();
    return canvas == nullptr || canvas->currentlyOnBoard;
}

void CanvasControllerProxy::RequestTransition() {
    if (CanvasController* canvas = Canvas()) canvas->RequestTransition();
}

void CanvasControllerProxy::RequestTransitionAdventure() {
    CanvasController* canvas = Canvas();
    if (!canvas) return;
    // Read before the request, because afterwards a switch that was already running looks the same
    // as a new one. False before and true after means this call started it; true before, or false
    // after, means it was dropped and nothing is subscribed.
    const bool wasBlocked = canvas->transitionBlocked;
    canvas->RequestTransition();
    // Only a switch that really started may end on the adventures: a dropped one would otherwise
    // send some later, unrelated switch there.
    if (wasBlocked || !canvas->transitionBlocked || adventureSubscribed_) return;
    adventure_ = canvas->onTransitionEnded.Subscribe(this, &CanvasControllerProxy::MoveToAdventure);
    // Keeps it to one subscription at a time; a second would open the pet screen twice at the end
    // of one switch.
    adventureSubscribed_ = true;
}

void CanvasControllerProxy::MoveToAdventure() {
    CanvasController* canvas = Canvas();
    if (!canvas) return;
    // Released before the click so that this runs for one switch only. Left in place, it would
    // send the next plain RequestTransition to the pet screen as well.
    adventure_.Release();
    adventureSubscribed_ = false;
    // OnClick takes the screen as a plain int, hence the cast.
    canvas->OnClick(static_cast<int>(MetaScreenId::PetMission));
}

// The event is static, so it is shared by all proxies and needs no canvas: a listener added
// through one proxy can be removed through another.
engine::ListenerToken CanvasControllerProxy::AddOnTransitionBtweenMetaAndBoardEnded(
    engine::Event<>::Function listener) {
    return onTransitionBtweenMetaAndBoardEnded.Add(std::move(listener));
}

void CanvasControllerProxy::RemoveOnTransitionBtweenMetaAndBoardEnded(engine::ListenerToken token) {
    onTransitionBtweenMetaAndBoardEnded.Remove(token);
}

// Without a canvas the caller gets an empty token and the listener is not kept for later, so it
// has to be added again once a canvas exists.
engine::ListenerToken CanvasControllerProxy::AddOnScreenChanged(
    engine::Event<MetaScreenId>::Function listener) const {
    CanvasController* canvas = Canvas();
    return canvas ? canvas->onScreenChanged.Add(std::move(listener)) : engine::ListenerToken{};
}

// The token belongs to the canvas that issued it. If canvasController is pointed at another canvas
// in between, the removal goes to the wrong event.
void CanvasControllerProxy::RemoveOnScreenChanged(engine::ListenerToken token) const {
    if (CanvasController* canvas = Canvas()) canvas->onScreenChanged.Remove(token);
}

// As with AddOnScreenChanged, an empty token means that nothing was added.
engine::ListenerToken CanvasControllerProxy::AddOnToMetaButtonClickedListener(
    engine::Event<>::Function listener) const {
    CanvasController* canvas = Canvas();
    return canvas ? canvas->onToMetaButtonClicked.Add(std::move(listener)) : engine::ListenerToken{};
}

void CanvasControllerProxy::RemoveOnToMetaButtonClickedListener(engine::ListenerToken token) const {
    if (CanvasController* canvas = Canvas()) canvas->onToMetaButtonClicked.Remove(token);
}

engine::ListenerToken CanvasControllerProxy::AddOnHomeScreenOpenedListener(
    engine::Event<>::Function listener) const {
    CanvasController* canvas = Canvas();
    return canvas ? canvas->onHomeScreenOpened.Add(std::move(listener)) : engine::ListenerToken{};
}

void CanvasControllerProxy::RemoveOnHomeScreenOpenedListener(engine::ListenerToken token) const {
    if (CanvasController* canvas = Canvas()) canvas->onHomeScreenOpened.Remove(token);
}

// This event also lives on the canvas, so the listener is lost when there is none.
engine::ListenerToken CanvasControllerProxy::AddOnScreenChangedAnimationFinishedListener(
    engine::Event<>::Function listener) const {
    CanvasController* canvas = Canvas();
    return canvas ? canvas->OnScreenChangedAnimationFinished.Add(std::move(listener))
                  : engine::ListenerToken{};
}

void CanvasControllerProxy::RemoveOnScreenChangedAnimationFinishedListener(
    engine::ListenerToken token) const {
    if (CanvasController* canvas = Canvas()) canvas->OnScreenChangedAnimationFinished.Remove(token);
}

void CanvasControllerProxy::CheckForWarningIndicators() const {
    if (CanvasController* canvas = Canvas()) canvas->CheckForWarningIndicators();
}

// metaScreenId is the numeric value of a MetaScreenId, as MoveToAdventure passes it, and goes on
// unchecked.
void CanvasControllerProxy::OnClick(int metaScreenId) const {
    if (CanvasController* canvas = Canvas()) canvas->OnClick(metaScreenId);
}

void CanvasControllerProxy::OnClickHome() const {
    if (CanvasController* canvas = Canvas()) canvas->OnClickHome();
}

void CanvasControllerProxy::OnPetAdventure() const {
    if (CanvasController* canvas = Canvas()) canvas->OnPetAdventure();
}

void CanvasControllerProxy::OnClickCollections() const {
    if (CanvasController* canvas = Canvas()) canvas->OnClickCollections();
}

void CanvasControllerProxy::OnClickLeaderboard() const {
    if (CanvasController* canvas = Canvas()) canvas->OnClickLeaderboard();
}

void CanvasControllerProxy::OnClickTamagotchi() const {
    if (CanvasController* canvas = Canvas()) canvas->OnClickTamagotchi();
}

void CanvasControllerProxy::OnClickComingSoon(int metaScreenId) const {
    if (CanvasController* canvas = Canvas()) canvas->OnClickComingSoon(metaScreenId);
}

void CanvasControllerProxy::HighlightHomeButton() const {
    if (CanvasController* canvas = Canvas()) canvas->OnHighlightHomeButton();
}

// The overload without an argument comes here with send false.
void CanvasControllerProxy::OnClickShop(bool send) const {
    if (CanvasController* canvas = Canvas()) canvas->OnClickShop(send);
}

// The tab is passed on unchecked, None (-1) included.
void CanvasControllerProxy::OpenCollectionTab(CollectionTabId tabId) const {
    if (CanvasController* canvas = Canvas()) canvas->OpenCollectionTab(tabId);
}

void CanvasControllerProxy::HideTopPanel() const {
    if (CanvasController* canvas = Canvas()) canvas->HideTopPanel();
}

void CanvasControllerProxy::ShowTopPanel() const {
    if (CanvasController* canvas = Canvas()) canvas->ShowTopPanel();
}

// The flag goes on as it is, true meaning locked, whereas BottomPanelUnlock takes the opposite
// sense.
void CanvasControllerProxy::ChangeLockStatusOfBottomPanel(bool isLocked) const {
    if (CanvasController* canvas = Canvas()) canvas->ChangeLockStatusOfBottomPanel(isLocked);
}

void CanvasControllerProxy::BlockPanelsWhileGettingExp(bool val) const {
    if (CanvasController* canvas = Canvas()) canvas->BlockPanelsWhileGettingExp(val);
}

// Inverted on the way: BottomPanelUnlock(true) becomes setBottomPanelBlocked(false).
void CanvasControllerProxy::BottomPanelUnlock(bool isUnlock) const {
    if (CanvasController* canvas = Canvas()) canvas->setBottomPanelBlocked(!isUnlock);
}

bool CanvasControllerProxy::BottomPanelBlocked() const {
    const CanvasController* canvas = Canvas();
    return canvas && canvas->BottomPanelBlocked();
}

}  // namespace tolvanne
