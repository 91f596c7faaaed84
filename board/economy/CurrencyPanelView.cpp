/*
 * Wires three buttons to the screens they open, and hides or shows them as a leaderboard ends.
 * Start makes the subscriptions and OnDestroy undoes them, with started_ marking that there is
 * something to undo. A gems click on the board takes a longer path: it leaves a one-time listener
 * on the canvas switch and asks for the switch, and the listener then opens the shop.
 */
#include "board/economy/CurrencyPanelView.h"

#include "board/economy/ISettingsScreen.h"
#include "board/economy/OutOfEnergyControllerProxy.h"
#include "engine/core/GameObject.h"
#include "events/LeaderboardControllerProxy.h"
#include "framework/ui/CustomButton.h"
#include "framework/ui/IMainCanvasSwitch.h"
#include "shop/IAPShopProxy.h"

namespace tolvanne {

void CurrencyPanelView::Start() {
    if (CustomButton* b = settingsButton.get())
        subscriptions_.Add(b->onClick, this, &CurrencyPanelView::OnSettingsButtonClicked);
    if (CustomButton* b = energyShopButton.get())
        subscriptions_.Add(b->onClick, this, &CurrencyPanelView::OnEnergyButtonClicked);
    if (CustomButton* b = diamondsShopButton.get())
        subscriptions_.Add(b->onClick, this, &CurrencyPanelView::OnDiamondsButtonClicked);
    // The tokens are kept because OnDestroy needs them to remove these callbacks, which capture
    // this and must not outlive the panel.
    leaderboardEndReward_ =
        LeaderboardControllerProxy::AddOnLeaderboardEndRewardPopup([this] { EnableButtons(); });
    leaderboardEndShow_ = LeaderboardControllerProxy::AddOnLeaderbaordEndShow([this] { DisableButtons(); });
    started_ = true;
}

void CurrencyPanelView::OnDestroy() {
    // Without Start there are no subscriptions or tokens to give back.
    if (!started_) return;
    subscriptions_.Clear();
    LeaderboardControllerProxy::RemoveOnLeaderboardEndRewardPopup(leaderboardEndReward_);
    LeaderboardControllerProxy::RemoveOnLeaderbaordEndShow(leaderboardEndShow_);
    // A shop still waiting for the switch to end would open for a panel that is gone.
    LeaveTransitionEnded();
    started_ = false;
}

void CurrencyPanelView::OnSettingsButtonClicked() {
    if (const ISettingsScreen* settings = settingsUiControllerProxy.get()) settings->Show();
}

void CurrencyPanelView::OnEnergyButtonClicked() {
    if (OutOfEnergyControllerProxy* popup = outOfEnergyControllerProxy.get()) popup->PopupOpen("energy_icon");
}

void CurrencyPanelView::OpenGemsShop() {
    if (IAPShopProxy* shop = iapShopProxy.get()) shop->OpenShopSection(kGemsShopSection);
}

void CurrencyPanelView::OnDiamondsButtonClicked() {
    IMainCanvasSwitch* canvas = canvasControllerProxy.get();
    if (!canvas || !canvas->CurrentlyOnBoard()) {
        OpenGemsShop();
        return;
    }
    // A second click before the switch ends replaces the first listener, so the shop opens once
    // and not twice.
    LeaveTransitionEnded();
    transitionEnded_ = canvas->AddOnTransitionBtweenMetaAndBoardEnded([this] {
        // Leaves first, so later switches do not open the shop again.
        LeaveTransitionEnded();
        OpenGemsShop();
    });
    // Asked for after the listener is in place, so an end reported at once is not missed.
    canvas->RequestTransition();
}

void CurrencyPanelView::LeaveTransitionEnded() {
    // An empty token means no switch is awaited, so a repeated call does nothing.
    if (!transitionEnded_) return;
    if (IMainCanvasSwitch* canvas = canvasControllerProxy.get())
        canvas->RemoveOnTransitionBtweenMetaAndBoardEnded(transitionEnded_);
    transitionEnded_ = {};
}

void CurrencyPanelView::SetButtonsActive(bool active) {
    for (const engine::Ref<CustomButton>& button : {energyShopButton, diamondsShopButton, settingsButton})
        if (CustomButton* b = button.get()) b->gameObject()->SetActive(active);
}

void CurrencyPanelView::EnableButtons() {
    SetButtonsActive(true);
}

void CurrencyPanelView::DisableButtons() {
    SetButtonsActive(false);
}

void CurrencyPanelView::ShowShopButton(bool show) {
    if (show)
        EnableButtons();
    else
        DisableButtons();
}

}  // namespace tolvanne
