#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/Subscriptions.h"

namespace tolvanne {

class CustomButton;
class IAPShopProxy;
class IMainCanvasSwitch;
class ISettingsScreen;
class OutOfEnergyControllerProxy;

// The top panel around the currency counters: the settings, energy and gems buttons. The end of a
// leaderboard hides them while its popups show.
class CurrencyPanelView : public engine::Component {
public:
    static constexpr int kGemsShopSection = 1;

    // Editor fields.
    engine::Ref<CustomButton> settingsButton;
    engine::Ref<CustomButton> energyShopButton;
    engine::Ref<CustomButton> diamondsShopButton;
    engine::Ref<ISettingsScreen> settingsUiControllerProxy;
    engine::Ref<OutOfEnergyControllerProxy> outOfEnergyControllerProxy;
    engine::Ref<IMainCanvasSwitch> canvasControllerProxy;
    engine::Ref<IAPShopProxy> iapShopProxy;

    void ShowShopButton(bool show);
    void EnableButtons();
    void DisableButtons();
    // Off the board the shop opens at once; on the board it opens once the switch to the meta
    // screens has ended.
    void OnDiamondsButtonClicked();

    void Start() override;
    void OnDestroy() override;
    std::string typeName() const override { return "CurrencyPanelView"; }

private:
    void OnSettingsButtonClicked();
    void OnEnergyButtonClicked();
    void OpenGemsShop();
    void LeaveTransitionEnded();
    void SetButtonsActive(bool active);

    engine::ListenerToken leaderboardEndShow_;
    engine::ListenerToken leaderboardEndReward_;
    engine::ListenerToken transitionEnded_;
    bool started_ = false;
    engine::Subscriptions subscriptions_;
};

}  // namespace tolvanne
