/*
 * Tests the top panel's settings, energy and gems buttons by invoking their clicks and reading the
 * popups and the shop's static request counter. The gems button is the involved case: on the board
 * side the panel asks the canvas for a switch and opens the shop once that has ended, so those
 * tests must run frames between click and check. Leaderboard events hide and restore the buttons,
 * and the last test checks that a destroyed panel has let go of its handlers. The shop's counters
 * are cleared before and after each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/BoardFixture.h"
#include "board/BoardTestSupport.h"
#include "board/economy/CurrencyPanelView.h"
#include "board/economy/OutOfEnergyController.h"
#include "board/economy/OutOfEnergyControllerProxy.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/diag/Debug.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "events/LeaderboardEndEventPopup.h"
#include "framework/ui/CustomButton.h"
#include "shell/CanvasController.h"
#include "shell/screens/CanvasControllerProxy.h"
#include "shell/screens/SettingsUIController.h"
#include "shell/screens/SettingsUiControllerProxy.h"
#include "shell/screens/TransitionView.h"
#include "shop/IAPShopProxy.h"

namespace {

using tolvanne::CurrencyPanelView;
using tolvanne::CustomButton;
using tolvanne::IAPShopProxy;
using tolvanne::LeaderboardEndEventPopup;

CustomButton* MakeButton(engine::GameObject* parent, const char* name) {
    // The button needs a graphic as its target, so an Image is put on the same object.
    auto* go = engine::GameObject::Create(name, parent->transform());
    go->AddComponent<engine::RectTransform>();
    auto* button = go->AddComponent<CustomButton>();
    button->setTargetGraphic(go->AddComponent<engine::Image>());
    return button;
}

// The top panel's three buttons with the stand-ins they call, the game canvas on its board side.
class CurrencyPanelViewTest : public boardtest::BoardFixture {
protected:
    CurrencyPanelViewTest() {
        // The request counter and last section are static; without this the exact counts below
        // would include earlier tests.
        IAPShopProxy::ClearForTesting();
        e.BeginLifecycleBatch();
        // The settings popup, bare: it hides itself at its start.
        settingsPopup =
            engine::GameObject::Create("SettingsPopup")->AddComponent<tolvanne::SettingsUIController>();
        canvas = engine::GameObject::Create("GameCanvas")->AddComponent<tolvanne::CanvasController>();
        // The switch takes a cover animation's time, as in the game scene.
        auto* cover = engine::GameObject::Create("Cover");
        cover->AddComponent<engine::RectTransform>();
        canvas->transitionView = cover->AddComponent<tolvanne::TransitionView>();
        // Half of a 1/60 s frame, so the cover takes next to no time, yet the switch still needs
        // frames to run and can't end within the click itself.
        canvas->transitionTimeInSeconds = 1.0f / 120;
        auto* go = engine::GameObject::Create("TopPanel");
        go->AddComponent<engine::RectTransform>();
        view = go->AddComponent<CurrencyPanelView>();
        view->settingsButton = MakeButton(go, "SettingsButton");
        view->energyShopButton = MakeButton(go, "EnergyButton");
        view->diamondsShopButton = MakeButton(go, "GemsButton");
        view->settingsUiControllerProxy = go->AddComponent<tolvanne::SettingsUiControllerProxy>();
        view->outOfEnergyControllerProxy = go->AddComponent<tolvanne::OutOfEnergyControllerProxy>();
        auto* canvasProxy = go->AddComponent<tolvanne::CanvasControllerProxy>();
        // The panel reaches the canvas through this proxy, which needs its target before the batch
        // ends.
        canvasProxy->canvasController = canvas;
        view->canvasControllerProxy = canvasProxy;
        view->iapShopProxy = go->AddComponent<IAPShopProxy>();
        e.EndLifecycleBatch();
        // This frame lets the settings popup start and hide itself; the first test relies on
        // finding it closed.
        e.RunFrame(1.0 / 60);
    }
    ~CurrencyPanelViewTest() override { IAPShopProxy::ClearForTesting(); }

    // Whether the energy, gems and settings buttons are up, in that order.
    std::string ButtonsUp() const {
        // One digit per button, so a single comparison covers all three: "110" would mean that
        // just the settings button is down.
        std::string out;
        for (const auto& b : {view->energyShopButton, view->diamondsShopButton, view->settingsButton})
            out += b->gameObject()->activeSelf() ? '1' : '0';
        return out;
    }

    tolvanne::CanvasController* canvas = nullptr;
    CurrencyPanelView* view = nullptr;
    tolvanne::SettingsUIController* settingsPopup = nullptr;
};

TEST_F(CurrencyPanelViewTest, TheSettingsButtonOpensTheSettingsScreen) {
    EXPECT_FALSE(settingsPopup->IsShown());
    view->settingsButton->onClick.Invoke();
    EXPECT_TRUE(settingsPopup->IsShown());
    // Guards against a mixed-up wiring in which the settings button also asks for the shop.
    EXPECT_EQ(IAPShopProxy::OpenRequests(), 0);
}

TEST_F(CurrencyPanelViewTest, TheEnergyButtonOpensTheOutOfEnergyPopupFromTheEnergyIcon) {
    // The flag is set before the click, so that the report looked for below is enabled when the
    // popup opens.
    analyticsConfig->configData.buy_energy_shown = true;
    boardtest::AnalyticsWatch watch(e, analyticsConfig);
    e.BeginLifecycleBatch();
    // Made here and not in the fixture, as the other tests do without this popup.
    auto* popup = engine::GameObject::Create("OutOfEnergy")->AddComponent<tolvanne::OutOfEnergyController>();
    popup->analyticsConfig = analyticsConfig;
    e.EndLifecycleBatch();
    int opened = 0;
    view->outOfEnergyControllerProxy->AddOnPopupOpened([&] { ++opened; });
    view->energyShopButton->onClick.Invoke();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(popup->IsOpen());
    EXPECT_EQ(IAPShopProxy::OpenRequests(), 0);
    int shown = 0;
    // Other events may be reported too, so they are filtered by name; the count then proves that
    // one click sends a single report.
    for (const auto& report : watch.Of("event"))
        if (report.name == "buy_energy_shown") {
            ++shown;
            EXPECT_EQ(report.parameters, (boardtest::Parameters{{"source", std::string("energy_icon")}}));
        }
    EXPECT_EQ(shown, 1);
}

TEST_F(CurrencyPanelViewTest, OffTheBoardTheGemsButtonOpensTheGemsSectionAtOnce) {
    // Set by hand in place of a real switch, so the panel finds itself on the meta side when the
    // button is clicked.
    canvas->currentlyOnBoard = false;
    view->diamondsShopButton->onClick.Invoke();
    EXPECT_EQ(IAPShopProxy::LastOpenedSection(), 1);
    EXPECT_EQ(IAPShopProxy::OpenRequests(), 1);
    EXPECT_FALSE(canvas->currentlyOnBoard);  // no switch asked
    // Further frames would bring out a second, delayed opening.
    e.RunFrames(3);
    EXPECT_EQ(IAPShopProxy::OpenRequests(), 1);
}

TEST_F(CurrencyPanelViewTest, OnTheBoardTheGemsButtonLeavesForTheMetaScreensAndOpensTheShopOnce) {
    // The fixture leaves the canvas on its board side, so this click has to go the long way
    // through the switch.
    view->diamondsShopButton->onClick.Invoke();
    EXPECT_TRUE(canvas->currentlyOnBoard);       // the sides swap once the cover has closed
    EXPECT_EQ(IAPShopProxy::OpenRequests(), 0);  // not before the switch has ended
    // Ten frames are ample for a cover of 1/120 s; the shop must have opened by the end of them.
    e.RunFrames(10);
    EXPECT_FALSE(canvas->currentlyOnBoard);
    EXPECT_EQ(IAPShopProxy::LastOpenedSection(), 1);
    EXPECT_EQ(IAPShopProxy::OpenRequests(), 1);

    // The handler went with its one use: the way back to the board opens nothing.
    view->canvasControllerProxy->RequestTransition();
    e.RunFrames(10);
    EXPECT_TRUE(canvas->currentlyOnBoard);
    EXPECT_EQ(IAPShopProxy::OpenRequests(), 1);
}

TEST_F(CurrencyPanelViewTest, TheEndOfALeaderboardTakesTheButtonsDownAndItsRewardBringsThemBack) {
    EXPECT_EQ(ButtonsUp(), "111");
    // The events are static and are invoked without a popup: the panel depends on the event alone.
    LeaderboardEndEventPopup::OnLeaderbaordEndShow.Invoke();
    EXPECT_EQ(ButtonsUp(), "000");
    LeaderboardEndEventPopup::OnLeaderboardEndRewardPopup.Invoke();
    EXPECT_EQ(ButtonsUp(), "111");
    // Despite its name, the method takes all three buttons down and up, the settings button
    // included.
    view->ShowShopButton(false);
    EXPECT_EQ(ButtonsUp(), "000");
    view->ShowShopButton(true);
    EXPECT_EQ(ButtonsUp(), "111");
}

TEST_F(CurrencyPanelViewTest, ADestroyedPanelLeavesItsEventsAndDropsAWaitingShop) {
    // Counted while the panel is still subscribed, and before the click adds its waiting handler.
    // The first two must therefore fall by one, while the transition count must come back to its
    // starting value.
    const auto shows = LeaderboardEndEventPopup::OnLeaderbaordEndShow.count();
    const auto rewards = LeaderboardEndEventPopup::OnLeaderboardEndRewardPopup.count();
    const auto transitions = tolvanne::CanvasControllerProxy::onTransitionBtweenMetaAndBoardEnded.count();
    view->diamondsShopButton->onClick.Invoke();  // waits for the switch's end
    // Fetched before the panel goes, as its field can't be read afterwards.
    CustomButton* settings = view->settingsButton.get();
    // Destroys the panel component and not its object, so the buttons live on and can still be
    // clicked.
    engine::Object::DestroyImmediate(view);
    // The requested switch gets frames to go on in, with no panel left to open the shop.
    e.RunFrames(3);
    EXPECT_EQ(LeaderboardEndEventPopup::OnLeaderbaordEndShow.count(), shows - 1);
    EXPECT_EQ(LeaderboardEndEventPopup::OnLeaderboardEndRewardPopup.count(), rewards - 1);
    EXPECT_EQ(tolvanne::CanvasControllerProxy::onTransitionBtweenMetaAndBoardEnded.count(), transitions);
    EXPECT_EQ(IAPShopProxy::OpenRequests(), 0);
    // The button still works as an object but must no longer reach the destroyed panel's handler.
    settings->onClick.Invoke();
    EXPECT_FALSE(settingsPopup->IsShown());
    LeaderboardEndEventPopup::OnLeaderbaordEndShow.Invoke();
    // The hide event has no effect now, so the button stays up.
    EXPECT_TRUE(settings->gameObject()->activeSelf());
}

}  // namespace
