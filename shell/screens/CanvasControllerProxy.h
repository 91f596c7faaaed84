#pragma once
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscription.h"
#include "framework/ui/IMainCanvasSwitch.h"
#include "shell/screens/CollectionTabId.h"
#include "shell/screens/MetaScreenId.h"

namespace tolvanne {

class CanvasController;

// The main canvas's forwarding component: every member forwards to the scene's canvas (the one
// set here, otherwise the singleton). Without a canvas, reads give the board side and Home, and
// requests do nothing.
class CanvasControllerProxy : public IMainCanvasSwitch {
public:
    engine::Ref<CanvasController> canvasController;

    MetaScreenId CurrentOpenedMetaScreenId() const;
    // True while the board side shows (also when there is no canvas).
    bool CurrentlyOnBoard() const override;

    // A switch to the other side; dropped while one runs or the tutorial locks switching.
    void RequestTransition() override;
    // A switch that ends on the pet-adventure screen; nothing is left behind when it is dropped.
    void RequestTransitionAdventure();
    void MoveToAdventure();

    engine::ListenerToken AddOnTransitionBtweenMetaAndBoardEnded(engine::Event<>::Function listener) override;
    void RemoveOnTransitionBtweenMetaAndBoardEnded(engine::ListenerToken token) override;
    // Raised at the end of every board/meta switch, with the canvas's own end-of-switch event.
    static inline engine::Event<> onTransitionBtweenMetaAndBoardEnded;

    engine::ListenerToken AddOnScreenChanged(engine::Event<MetaScreenId>::Function listener) const;
    void RemoveOnScreenChanged(engine::ListenerToken token) const;
    engine::ListenerToken AddOnToMetaButtonClickedListener(engine::Event<>::Function listener) const;
    void RemoveOnToMetaButtonClickedListener(engine::ListenerToken token) const;
    engine::ListenerToken AddOnHomeScreenOpenedListener(engine::Event<>::Function listener) const;
    void RemoveOnHomeScreenOpenedListener(engine::ListenerToken token) const;
    engine::ListenerToken AddOnScreenChangedAnimationFinishedListener(
        engine::Event<>::Function listener) const;
    void RemoveOnScreenChangedAnimationFinishedListener(engine::ListenerToken token) const;

    void CheckForWarningIndicators() const;
    void OnClick(int metaScreenId) const;
    void OnClickHome() const;
    void OnPetAdventure() const;
    void OnClickCollections() const;
    void OnClickLeaderboard() const;
    void OnClickTamagotchi() const;
    void OnClickComingSoon(int metaScreenId) const;
    void HighlightHomeButton() const;
    void OnClickShop() const { OnClickShop(false); }
    void OnClickShop(bool send) const;
    void OpenCollectionTab(CollectionTabId tabId) const;
    void HideTopPanel() const;
    void ShowTopPanel() const;
    void ChangeLockStatusOfBottomPanel(bool isLocked) const;
    void BlockPanelsWhileGettingExp(bool val) const;
    void BottomPanelUnlock(bool isUnlock) const;
    // False without a canvas.
    bool BottomPanelBlocked() const;

    std::string typeName() const override { return "CanvasControllerProxy"; }

private:
    CanvasController* Canvas() const;
    bool adventureSubscribed_ = false;
    engine::Subscription adventure_;
};

}  // namespace tolvanne
