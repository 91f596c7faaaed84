/*
 * Drives the built canvas through its menu side: choosing screens, the back key, tab presses,
 * input locks, sliding panels and badge checks. Tests that need the menu side first call OnMeta,
 * which runs a full switch from the board and empties the event list; then an action is taken,
 * frames run until it ends, and the noted events and the canvas's state are compared. Screen
 * numbers double as tab indices, from 0 for Collection to 4 for Shop.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/economy/EconomyController.h"
#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/CanvasFixture.h"
#include "game/scenes/CanvasBuild.h"

using namespace tolvanne;
using canvastest::CanvasFixture;
using Events = std::vector<std::string>;

namespace {

// Starts each test on the board with the default fields, since SetUp builds without an edit.
class CanvasNavigationTest : public CanvasFixture {
protected:
    void SetUp() override { Build(); }
    // The meta side from the board through a whole switch, with the events so far forgotten.
    void OnMeta() {
        ToMeta();
        events.clear();
    }
    // The selected tab is told by its background, which shares the very sprite object the canvas
    // keeps for the selected state.
    bool Unfolded(int tab) const {
        return canvas->screensBackgrounds[static_cast<std::size_t>(tab)]->sprite() == canvas->blueOnScreen;
    }
};

// Each screen: its events in order, its scroll target, the back command, the currency panel and
// the top panel, and the highlight.
TEST_F(CanvasNavigationTest, SelectingEachScreenScrollsToItsPageAndSetsThePanelsAndTheBackCommand) {
    struct Case {
        int id;
        Events events;
        float x;
        bool backCommand;
        bool currencyShown;
    };
    // The five pages divide the scroll range evenly, so the target is id / 4: screen 3 rests at 3
    // / 4 = 0.75. Home differs from the rest: it raises an event of its own, shows the currency
    // panel and has no back command, since back leads there.
    const std::vector<Case> cases = {
        {0, {"collection 0", "screen Collection", "scrolled"}, 0.0f, true, false},
        {1, {"screen PetMission", "scrolled"}, 0.25f, true, false},
        {2, {"home", "screen Home", "scrolled"}, 0.5f, false, true},
        {3, {"screen Tamagotchi", "scrolled"}, 0.75f, true, false},
        {4, {"screen Shop", "scrolled"}, 1.0f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        OnMeta();
        // Starting elsewhere makes the selection a real change and gives the scroll a distance to
        // cover; Home is reached from Shop, the others from Home.
        canvas->OnClick(c.id == 2 ? 4 : 2);  // from another screen
        Settle();
        events.clear();
        canvas->OnClick(c.id);
        // Read before a frame passes: the scroll is under way as soon as OnClick returns.
        EXPECT_TRUE(canvas->ScreenScrolling());
        Settle();
        EXPECT_EQ(events, c.events);
        EXPECT_FLOAT_EQ(ScrollX(), c.x);
        EXPECT_EQ(CommandOnStack(), c.backCommand);
        EXPECT_EQ(canvas->TopPanelVisible(), c.currencyShown);
        EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), static_cast<MetaScreenId>(c.id));
        EXPECT_EQ(canvas->CurrentBottomPanelIndex(), c.id);
        for (int tab = 0; tab < kMetaScreenCount; ++tab) EXPECT_EQ(Unfolded(tab), tab == c.id) << tab;
        EXPECT_TRUE(MetaShown());
        EXPECT_FALSE(BoardShown());
        EXPECT_TRUE(canvas->currentlyOnBoard == false);
        // Back to the board for the next case.
        Press(canvas->toBoardButton.get());
        // The switch has to end before the next round, because a request made while one is running
        // is dropped.
        Switch();
    }
}

TEST_F(CanvasNavigationTest, SelectingTheSelectedScreenAgainRepeatsEveryStep) {
    OnMeta();
    canvas->OnClick(4);
    Settle();
    canvas->OnClick(4);
    EXPECT_TRUE(canvas->ScreenScrolling());  // to the same place
    Settle();
    // A repeat raises the same events again, while the back command must not be stacked twice, or
    // leaving the screen would use up only one of the two.
    EXPECT_EQ(events, (Events{"screen Shop", "scrolled", "screen Shop", "scrolled"}));
    EXPECT_FLOAT_EQ(ScrollX(), 1.0f);
    EXPECT_EQ(commands->CommandNames(), std::vector<std::string>{canvas->name()});  // once
    // The folded tabs stay folded, the selected one unfolded, once the animations have run.
    for (int tab = 0; tab < kMetaScreenCount; ++tab) {
        const auto* background = canvas->uiButtonsBackground[static_cast<std::size_t>(tab)].get();
        const engine::Vector2 size = background->sizeDelta();
        if (tab == 4) {
            EXPECT_FLOAT_EQ(size.x, CanvasBuild::kTabUnfoldedWidth);
        } else {
            EXPECT_FLOAT_EQ(size.x, CanvasBuild::kTabFoldedWidth) << tab;
            EXPECT_FLOAT_EQ(canvas->uiButtonsText[static_cast<std::size_t>(tab)]->localScale().x, 0) << tab;
        }
    }
}

TEST_F(CanvasNavigationTest, BackKeyOnTheMetaSideSelectsHomeAndThenLeavesTheKeyToOthers) {
    // Counts back presses that find no command. The first press uses up the canvas's command and
    // selects Home, which adds none, so the second is the one counted.
    int emptyPresses = 0;
    commands->OnEmptyGoBackBufferCommandRequested.Add([&emptyPresses] { ++emptyPresses; });
    OnMeta();
    EXPECT_FALSE(CommandOnStack());  // Home
    canvas->OnClick(0);
    Settle();
    ASSERT_TRUE(CommandOnStack());
    events.clear();
    Back();
    Settle();
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::Home);
    EXPECT_EQ(events, (Events{"home", "screen Home", "scrolled"}));
    EXPECT_FALSE(CommandOnStack());
    events.clear();
    Back();
    Settle();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(emptyPresses, 1);
}

TEST_F(CanvasNavigationTest, BlockedBottomPanelIgnoresSelectionAndKeepsTheBackCommand) {
    OnMeta();
    canvas->OnClick(3);
    Settle();
    // False blocks the panel. Selection by procedure, by SnapToMainScreen and by the back key must
    // then each leave the screen and the events alone.
    proxy->BottomPanelUnlock(false);
    EXPECT_TRUE(canvas->BottomPanelBlocked());
    EXPECT_TRUE(canvas->bottomUIBlocker->gameObject()->activeSelf());
    events.clear();
    for (const char* name : {"TransitToHome", "TransitToShop"}) Procedure(name);
    canvas->SnapToMainScreen();
    Back();  // refused: the command goes back on the stack
    Settle();
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::Tamagotchi);
    EXPECT_TRUE(CommandOnStack());
    proxy->BottomPanelUnlock(true);
    EXPECT_FALSE(canvas->bottomUIBlocker->gameObject()->activeSelf());
    // The command that went back on the stack during the block works once the block is lifted.
    Back();
    Settle();
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::Home);
}

TEST_F(CanvasNavigationTest, TabPressesFollowTheirBindings) {
    OnMeta();
    Press(canvas->uiButtons[0].get());
    Settle();
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::Collection);
    Press(canvas->uiButtons[4].get());
    Settle();
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::Shop);
    EXPECT_EQ(CustomEventsNamed("shop_opened"), 1);
    // The pet tabs have no screen yet: a note rises over the tab and nothing else changes.
    events.clear();
    // Pressing the button is not the same as OnClick(3), which does select Tamagotchi; the
    // button's binding leads to the note instead.
    Press(canvas->uiButtons[3].get());
    Settle();
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::Shop);
    EXPECT_TRUE(events.empty());
    ASSERT_EQ(FloatingTextProxy::LastTexts().size(), 1u);
    const engine::Vector3 at = FloatingTextProxy::LastTexts().back().position;
    const engine::Vector3 tab = canvas->uiButtons[3]->transform()->position();
    EXPECT_FLOAT_EQ(at.x, tab.x);
    EXPECT_FLOAT_EQ(at.y, tab.y);
    EXPECT_EQ(FloatingTextProxy::LastTexts().back().text, canvas->Translation());
}

TEST_F(CanvasNavigationTest, PetTabReportsTheLairAndTheShopReportsOnlyWhenAsked) {
    OnMeta();
    canvas->OnClickTamagotchi();
    // No frame has run since the call, so the scroll's end event is not in the list yet.
    EXPECT_EQ(events, (Events{"screen Tamagotchi", "pet"}));
    EXPECT_EQ(CustomEventsNamed("pet_lair_open"), 1);
    proxy->OnClickShop();
    EXPECT_EQ(CustomEventsNamed("shop_opened"), 0);
    proxy->OnClickShop(true);
    EXPECT_EQ(CustomEventsNamed("shop_opened"), 1);
    // The switch is read when the report is made, so turning it off after the start still holds
    // the report back and the count stays at 1.
    config->configData.shop_opened = false;
    proxy->OnClickShop(true);
    EXPECT_EQ(CustomEventsNamed("shop_opened"), 1);
}

TEST_F(CanvasNavigationTest, TabLocksLeaveExactlyTheNamedTabsUsable) {
    struct Case {
        const char* procedure;
        std::vector<bool> interactable;
    };
    // The cases run in order on one canvas, so each procedure must set the five tabs itself: the
    // second has to take away tab 3, which the first left usable, and the third has to give them
    // all back.
    const std::vector<Case> cases = {
        {"BottomPanelLockAllExceptPetButton", {false, false, false, true, false}},
        {"BottomPanelLockAllButtons", {false, false, false, false, false}},
        {"BottomPanelUnLockAllButton", {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        Procedure(c.procedure);
        for (int tab = 0; tab < kMetaScreenCount; ++tab)
            EXPECT_EQ(canvas->uiButtons[static_cast<std::size_t>(tab)]->interactable(),
                      c.interactable[static_cast<std::size_t>(tab)])
                << c.procedure << " tab " << tab;
    }
}

TEST_F(CanvasNavigationTest, PanelLockProceduresSwitchTheirGroupsInput) {
    // Each name is a prefix: with Lock or Unlock added it gives the procedure, as in
    // PlayButtonLock.
    const std::vector<std::pair<std::string, engine::CanvasGroup*>> groups = {
        {"BottomPanel", canvas->bottomPanelCanvasGroup.get()},
        {"PlayButton", canvas->playButtonCanvasGroup.get()},
        {"BoardBottomToMetaButton", canvas->bottomToMetaPanelCanvasGroup.get()},
        {"BoardTopToMetaButton", canvas->topToMetaPanelCanvasGroup.get()},
    };
    for (const auto& [name, group] : groups) {
        ASSERT_NE(group, nullptr) << name;
        Procedure(name + "Lock");
        EXPECT_FALSE(group->blocksRaycasts()) << name;
        Procedure(name + "Unlock");
        EXPECT_TRUE(group->blocksRaycasts()) << name;
    }
    // Groups the scene has no object for yet are skipped.
    for (const char* name : {"HomeButtonLock", "StorageButtonLock", "BoardBottomPanelLock"}) Procedure(name);
}

TEST_F(CanvasNavigationTest, TutorialTopPanelLockOutlastsTheExperienceLock) {
    auto* currency = root->AddComponent<engine::CanvasGroup>();
    canvas->currencyCanvasGroup = currency;
    Procedure("TopPanelLock");
    canvas->BlockPanelsWhileGettingExp(true);
    // Two locks share the currency group. The experience lock ends here but the tutorial's still
    // stands, so the group stays blocked, while the bottom panel, held by the experience lock
    // alone, is free again.
    canvas->BlockPanelsWhileGettingExp(false);
    EXPECT_FALSE(currency->blocksRaycasts());
    EXPECT_TRUE(canvas->bottomPanelCanvasGroup->blocksRaycasts());
    Procedure("TopPanelUnlock");
    EXPECT_TRUE(currency->blocksRaycasts());
    // Without the tutorial's lock the experience lock comes and goes on all three.
    canvas->BlockPanelsWhileGettingExp(true);
    EXPECT_FALSE(currency->blocksRaycasts());
    EXPECT_FALSE(canvas->bottomPanelCanvasGroup->blocksRaycasts());
    canvas->BlockPanelsWhileGettingExp(false);
    EXPECT_TRUE(currency->blocksRaycasts());
}

TEST_F(CanvasNavigationTest, TopPanelSlidesBetweenItsPositionsAndIgnoresRepeats) {
    auto* panel = tolvanne::SceneBuild::Node(root, "TopPanel", {0, 1}, {1, 1});
    engine::RectTransform::From(panel->transform())->setSizeDelta({0, 250});
    engine::RectTransform::From(panel->transform())->setPivot({0.5f, 1});
    CanvasBuild::AttachTopPanel(canvas, panel);
    auto* rect = canvas->topPanel.get();
    const engine::Vector3 hidden = canvas->topPanelHiddenPosition;
    EXPECT_GT(hidden.y, 0);
    canvas->HideTopPanel();
    canvas->HideTopPanel();
    Settle();
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, hidden.y);
    canvas->ShowTopPanel();
    // Three frames are 0.05 s, short enough to catch the panel strictly between its two positions.
    Frames(3);
    EXPECT_GT(rect->anchoredPosition().y, canvas->TopPanelShownPosition().y);
    EXPECT_LT(rect->anchoredPosition().y, hidden.y);
    Settle();
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, canvas->TopPanelShownPosition().y);
}

TEST_F(CanvasNavigationTest, BottomPanelShowDuringAShowOnlyActivatesThePlayButton) {
    auto* panel = canvas->bottomPanel.get();
    auto* play = canvas->playButton->gameObject();
    canvas->ShowBottomPanel();
    Frames(5);
    ASSERT_TRUE(canvas->BottomUIAnimating());
    // The panel rises from a negative hidden position to 0. A restart would throw it back down, so
    // an unchanged height after the second call shows that the first slide goes on.
    const float midway = panel->anchoredPosition().y;
    EXPECT_LT(midway, 0);
    play->SetActive(false);
    canvas->ShowBottomPanel();  // not restarted from the hidden position
    EXPECT_TRUE(play->activeSelf());
    EXPECT_FLOAT_EQ(panel->anchoredPosition().y, midway);
    Settle();
    EXPECT_FALSE(canvas->BottomUIAnimating());
    EXPECT_FLOAT_EQ(panel->anchoredPosition().y, 0);
    canvas->HideBottomPanel();
    // The button goes off at once, not at the end of the slide.
    EXPECT_FALSE(play->activeSelf());
    Settle();
    EXPECT_FLOAT_EQ(panel->anchoredPosition().y, canvas->bottomPanelHiddenPosition.y);
}

TEST_F(CanvasNavigationTest, BadgesReCheckOnRequestAndOnCurrencyChangesInCreationOrder) {
    auto* second = engine::GameObject::Create("Second")->AddComponent<canvastest::NotingBadge>();
    second->log = &events;
    Frames(1);
    events.clear();
    proxy->CheckForWarningIndicators();
    EXPECT_EQ(events, (Events{"check Badge", "check Second"}));
    events.clear();
    // Waits out the canvas's start delay before the currency event is raised by hand.
    Frames(CanvasController::FRAME_DELAY_BEFORE_TOP_PANEL_POSITION_INIT);
    EconomyController::onCurrencyAmountChanged().Invoke(CurrencyType::Coins, 10, 5, true);
    EXPECT_EQ(events, (Events{"check Badge", "check Second"}));
    engine::Object::Destroy(second->gameObject());
    // A frame passes for the destruction to take effect; second must not be used after it.
    Frames(1);
    events.clear();
    proxy->CheckForWarningIndicators();
    EXPECT_EQ(events, Events{"check Badge"});
}

}  // namespace
