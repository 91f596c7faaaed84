/*
 * Checks the covered switch between the board and the menu side, first through the canvas and then
 * on the cover alone. A switch has two halves: the cover's window shrinks to nothing, the sides
 * are swapped at that moment, and the window grows back. Requests made while switching is locked
 * or already running are dropped, and the tests look at what such a drop leaves behind. Canvas
 * tests use the shared event list and frames of 1/60 s; the cover tests run a separate engine with
 * frames of 0.1 s, so that sizes can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/math/AnimationCurve.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "framework/tutorial/ITutorialTrigger.h"
#include "game/CanvasFixture.h"
#include "game/scenes/SceneBuild.h"
#include "shell/tutorial/TutorialStep.h"

using namespace tolvanne;
using canvastest::CanvasFixture;
using Events = std::vector<std::string>;

namespace {

class CanvasTransitionTest : public CanvasFixture {
protected:
    void SetUp() override { Build(); }
};

TEST_F(CanvasTransitionTest, ToMetaButtonClosesTheCoverSwapsUnderItAndOpensOnHome) {
    EXPECT_TRUE(canvas->currentlyOnBoard);
    EXPECT_TRUE(BoardShown());
    EXPECT_FALSE(MetaShown());
    events.clear();
    Press(canvas->toMetaButton.get());
    EXPECT_EQ(events, Events{"close board"});
    EXPECT_TRUE(canvas->transitionBlocked);
    EXPECT_TRUE(cover->transitionInProgress);
    EXPECT_TRUE(cover->Closing());
    Frames(10);
    const engine::Vector2 closing = cover->CurrentSize();
    EXPECT_LT(closing.x, cover->maxSize.x);
    EXPECT_GT(closing.x, 0);
    EXPECT_TRUE(canvas->currentlyOnBoard);  // not yet swapped
    // Run to the frame the cover has closed: the swap happens there and the cover starts opening.
    for (int i = 0; i < 60 && canvas->currentlyOnBoard; ++i) Frames(1);
    // The loop above gives up after 60 frames, so a swap that does not come fails here instead of
    // hanging the test.
    ASSERT_FALSE(canvas->currentlyOnBoard);
    // The swap raises its whole group by the end of one frame. There is no "scrolled", because the
    // scroll is put at Home directly, and "home" is still missing because it comes later in the
    // switch.
    EXPECT_EQ(events,
              (Events{"close board", "to meta", "ended", "proxy ended", "screen Home", "check Badge"}));
    EXPECT_TRUE(MetaShown());
    EXPECT_FALSE(BoardShown());
    EXPECT_FLOAT_EQ(ScrollX(), 0.5f);
    EXPECT_TRUE(cover->transitionInProgress);
    EXPECT_FALSE(cover->Closing());
    EXPECT_LT(cover->CurrentSize().x, closing.x);  // the opening has just begun
    EXPECT_TRUE(canvas->transitionBlocked);
    Switch();
    EXPECT_EQ(events.back(), "home");
    EXPECT_FALSE(canvas->transitionBlocked);
    EXPECT_FALSE(cover->transitionInProgress);
    EXPECT_EQ(cover->CurrentSize().x, cover->maxSize.x);
    EXPECT_EQ(cover->CurrentSize().y, cover->maxSize.y);
    EXPECT_FALSE(CommandOnStack());
    // The play report belongs to the switch to the board, so going to the menu side adds none.
    EXPECT_EQ(CustomEventsNamed("play_click"), 0);
}

TEST_F(CanvasTransitionTest, PlayButtonBringsTheBoardBackWithItsBackCommandAndReportOncePerSwitch) {
    ToMeta();
    canvas->OnClick(4);  // the last selected screen comes with the switch's end
    Settle();
    events.clear();
    Press(canvas->toBoardButton.get());
    Press(canvas->toBoardButton.get());  // a second press while the first runs starts nothing
    Switch();
    // One set of events for two presses. Shop is named although the board is shown, because the
    // last selection is announced again.
    EXPECT_EQ(events, (Events{"to board", "ended", "proxy ended", "screen Shop", "check Badge"}));
    EXPECT_TRUE(canvas->currentlyOnBoard);
    EXPECT_TRUE(BoardShown());
    EXPECT_FALSE(MetaShown());
    // The scroll goes to 0 for the board, although the selected Shop rests at 1.
    EXPECT_FLOAT_EQ(ScrollX(), 0.0f);
    EXPECT_TRUE(CommandOnStack());
    EXPECT_EQ(CustomEventsNamed("play_click"), 1);
    // The back key on the board starts the switch back, as the to-meta button does but without
    // the home event at its end.
    events.clear();
    Back();
    EXPECT_TRUE(canvas->transitionBlocked);
    Switch();
    EXPECT_FALSE(canvas->currentlyOnBoard);
    // "close board" is absent as well: it belongs to the to-meta button and not to the back key.
    EXPECT_EQ(events, (Events{"to meta", "ended", "proxy ended", "screen Shop", "check Badge"}));
    // Arriving on Shop by a switch leaves no back command on the stack, unlike selecting Shop.
    EXPECT_FALSE(CommandOnStack());
    Press(canvas->toBoardButton.get());
    Switch();
    EXPECT_EQ(CustomEventsNamed("play_click"), 2);
}

TEST_F(CanvasTransitionTest, BackKeyDuringALockedSwitchStaysUsableOnTheBoard) {
    ToMeta();
    Press(canvas->toBoardButton.get());
    Switch();
    ASSERT_TRUE(CommandOnStack());
    Procedure("TransitionLock");
    Back();  // refused: the command must not be lost
    // Time for a whole switch passes, so one that had started in spite of the lock would show.
    Switch();
    EXPECT_TRUE(canvas->currentlyOnBoard);
    EXPECT_TRUE(CommandOnStack());
    Procedure("TransitionUnlock");
    Back();
    Switch();
    EXPECT_FALSE(canvas->currentlyOnBoard);
}

TEST_F(CanvasTransitionTest, DroppedToHomeSwitchStillRaisesTheHomeEventAtTheNextOne) {
    Procedure("TransitionLock");
    events.clear();
    Press(canvas->toMetaButton.get());
    Switch();
    EXPECT_TRUE(canvas->currentlyOnBoard);
    // The press raises its own event although the lock stops the switch, and the wish for the home
    // event stays set until a later switch uses it up.
    EXPECT_EQ(events, Events{"close board"});
    EXPECT_TRUE(canvas->FireAfterTransition());
    Procedure("TransitionUnlock");
    proxy->RequestTransition();
    Switch();
    EXPECT_FALSE(canvas->currentlyOnBoard);
    EXPECT_EQ(events.back(), "home");
    EXPECT_FALSE(canvas->FireAfterTransition());
}

TEST_F(CanvasTransitionTest, AdventureSwitchEndsOnTheAdventuresOnlyWhenItStarted) {
    // Dropped while switching is locked: a later switch ends where it would have anyway.
    Procedure("TransitionLock");
    // A dropped request must leave no wish for the adventures behind, or the plain switch below
    // would end on PetMission instead of Home.
    proxy->RequestTransitionAdventure();
    Procedure("TransitionUnlock");
    proxy->RequestTransition();
    Switch();
    ASSERT_FALSE(canvas->currentlyOnBoard);
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::Home);
    // Dropped while another switch runs.
    proxy->RequestTransition();
    // RequestTransition goes to whichever side is not shown, so the call before this one heads for
    // the board, and this one arrives while that switch runs.
    proxy->RequestTransitionAdventure();
    Switch();
    ASSERT_TRUE(canvas->currentlyOnBoard);
    proxy->RequestTransition();
    Switch();
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::Home);
    // Started: the switch's end selects the adventures, once.
    Press(canvas->toBoardButton.get());
    Switch();
    proxy->RequestTransitionAdventure();
    Switch();
    EXPECT_FALSE(canvas->currentlyOnBoard);
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::PetMission);
    // A switch returns to the last selected screen, so Home is selected first; PetMission at the
    // end would then have to come from a request used twice.
    canvas->OnClick(2);
    Press(canvas->toBoardButton.get());
    Switch();
    proxy->RequestTransition();
    Switch();
    EXPECT_EQ(canvas->CurrentOpenedMetaScreen(), MetaScreenId::Home);
}

TEST_F(CanvasTransitionTest, ForcedSwitchesSwapAtOnceAndDoNothingDuringACoverAnimation) {
    events.clear();
    Procedure("ForceTransitionToBoard");  // already there
    Procedure("ForceTransitionToMeta");
    EXPECT_FALSE(canvas->currentlyOnBoard);
    EXPECT_TRUE(MetaShown());
    EXPECT_EQ(events, Events{"to meta"});  // no cover, no end events
    EXPECT_FALSE(cover->transitionInProgress);
    Procedure("ForceTransitionToMeta");  // already there
    Procedure("ForceTransitionToBoard");
    EXPECT_TRUE(canvas->currentlyOnBoard);
    EXPECT_EQ(events, (Events{"to meta", "to board"}));
    // During either half of a switch both do nothing.
    Press(canvas->toMetaButton.get());
    for (int frame = 0; frame < 80; ++frame) {
        if (!cover->transitionInProgress) break;
        const bool side = canvas->currentlyOnBoard;
        // Asks for the opposite side on each frame: the menu side during the closing half, the
        // board during the opening half. A force that got through would flip the side before the
        // check below.
        Procedure(side ? "ForceTransitionToMeta" : "ForceTransitionToBoard");
        EXPECT_EQ(canvas->currentlyOnBoard, side) << frame;
        Frames(1);
    }
    EXPECT_FALSE(canvas->currentlyOnBoard);
}

TEST_F(CanvasTransitionTest, TutorialTriggersHearTheirEventsUntilUnsubscribed) {
    ITutorialTrigger::Procedures subscribe;
    ITutorialTrigger::Procedures unsubscribe;
    canvas->GetEventRegistrationProcedures(subscribe);
    canvas->GetEventDeregistrationProcedures(unsubscribe);
    int heard = 0;
    const auto listener = std::make_shared<const std::function<void()>>([&heard] { ++heard; });
    for (const char* name : {"OnToBoardButtonClicked", "OnToMetaButtonClicked", "OnToPetButtonClicked"}) {
        SCOPED_TRACE(name);
        heard = 0;
        subscribe.at(name)(listener);
        // The three calls follow with no frame between them, and each raises its own event at
        // once. The listener is tied to one of them, so the count is 1 and not 3.
        canvas->OnToMetaButtonClicked();
        canvas->OnToBoardButtonClicked();
        canvas->OnClickTamagotchi();
        EXPECT_EQ(heard, 1);
        unsubscribe.at(name)(listener);
        canvas->OnToMetaButtonClicked();
        canvas->OnToBoardButtonClicked();
        canvas->OnClickTamagotchi();
        EXPECT_EQ(heard, 1);
    }
}

TEST_F(CanvasTransitionTest, SamplePlayButtonStepNamesOnlyWhatTheCanvasOffers) {
    const TutorialStep* step = TutorialStep::Load("CanvasPlayButtonHint");
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->nonLinear);
    // The step refers to procedures by text, so a renamed one would still compile; looking the
    // names up in the canvas's own maps catches that.
    ITutorialClient::Procedures procedures;
    canvas->GetTutorialProcedures(procedures);
    ITutorialTrigger::Procedures triggers;
    canvas->GetEventRegistrationProcedures(triggers);
    for (const TriggerData& trigger : {step->stepStartTrigger, step->stepEndTrigger}) {
        EXPECT_EQ(trigger.clientID, 10);
        EXPECT_TRUE(triggers.count(trigger.procedureName)) << trigger.procedureName;
    }
    for (const auto* list : {&step->onStartClients, &step->onEndClients})
        for (const ClientData& client : *list) {
            EXPECT_EQ(client.clientID, 10);
            EXPECT_TRUE(procedures.count(client.procedureName)) << client.procedureName;
        }
}

// Has no SetUp that builds, because the test must pass its own edit to Build.
class CanvasStartTest : public CanvasFixture {};

TEST_F(CanvasStartTest, StartingOnTheMetaSideShowsHomeWithoutASwitch) {
    Build([](CanvasController& c) { c.startOnBoard = false; });
    EXPECT_FALSE(canvas->currentlyOnBoard);
    EXPECT_TRUE(MetaShown());
    EXPECT_FALSE(BoardShown());
    EXPECT_FLOAT_EQ(ScrollX(), 0.5f);
    EXPECT_FALSE(canvas->transitionBlocked);
    EXPECT_FALSE(CommandOnStack());
    EXPECT_EQ(canvas->CurrentBottomPanelIndex(), 2);
    Frames(30);  // the home tab has unfolded, the others are folded
    EXPECT_EQ(canvas->screensBackgrounds[2]->sprite(), canvas->blueOnScreen);
    EXPECT_EQ(canvas->screensBackgrounds[0]->sprite(), canvas->blueOffScreen);
    EXPECT_FLOAT_EQ(canvas->uiButtonsText[2]->localScale().x, 1);
    EXPECT_FLOAT_EQ(canvas->uiButtonsText[0]->localScale().x, 0);
    const float rest = canvas->uiButtonsIcons[0]->localPosition().y;
    // An unfolded tab lifts its icon 50 above the height of a folded one, here that of tab 0.
    EXPECT_FLOAT_EQ(canvas->uiButtonsIcons[2]->localPosition().y, rest + 50);
}

// Puts a cover on a bare window of 1000 by 2000 in its own engine, starting fully open. Both end
// events go into one list, and one frame has passed before the test begins.
class TransitionViewTest : public ::testing::Test {
protected:
    TransitionViewTest() {
        auto* root = SceneBuild::Node(nullptr, "Cover");
        SceneBuild::RootCanvas(root, 40);
        auto* window = SceneBuild::Node(root, "Window", {0.5f, 0.5f}, {0.5f, 0.5f});
        view = root->AddComponent<TransitionView>();
        view->mainRectTransform = engine::RectTransform::From(window->transform());
        view->maxSize = {1000, 2000};
        view->mainRectTransform->setSizeDelta(view->maxSize);
        view->onTransitionShown.Add([this] { events.push_back("shown"); });
        view->onTransitionHidden.Add([this] { events.push_back("hidden"); });
        e.RunFrame(kFrame);
    }
    engine::Vector2 Size() const { return view->CurrentSize(); }

    static constexpr double kFrame = 0.1;
    engine::Engine e;
    TransitionView* view = nullptr;
    std::vector<std::string> events;
};

TEST_F(TransitionViewTest, WithoutACurveTheWindowShrinksLinearlyAndEndsClosedExactly) {
    view->ShowTransition(1.0f);  // ten frames of 0.1 s; the calling frame's step comes first
    EXPECT_TRUE(view->transitionInProgress);
    for (int step = 1; step <= 9; ++step) {
        // For step 3, 1 - 0.3 leaves 0.7, so the window is 700 by 1400. The tolerances absorb
        // rounding, and step 1 is seen before the loop has run a frame.
        EXPECT_NEAR(Size().x, 1000 * (1 - 0.1f * static_cast<float>(step)), 0.5f) << step;
        EXPECT_NEAR(Size().y, 2000 * (1 - 0.1f * static_cast<float>(step)), 1.0f) << step;
        e.RunFrame(kFrame);
    }
    EXPECT_TRUE(events.empty());
    // The end event has not come after nine frames; two more leave room for rounding in the summed
    // time.
    e.RunFrames(2, kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"shown"});
    EXPECT_FALSE(view->transitionInProgress);
    EXPECT_EQ(Size().x, 0);
    EXPECT_EQ(Size().y, 0);
    view->HideTransition(0.5f);
    e.RunFrames(8, kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "hidden"}));
    EXPECT_EQ(Size().x, 1000);
    EXPECT_EQ(Size().y, 2000);
}

TEST_F(TransitionViewTest, ACurveShapesThePathAndANewAnimationReplacesTheRunningOne) {
    // The size fraction is the curve of the time fraction: a step curve holds the window open
    // until the very end of the closing.
    view->animationCurve = std::make_shared<const engine::AnimationCurve>(
        engine::AnimationCurve{engine::Keyframe(0, 0, 0, INFINITY), engine::Keyframe(0.05f, 1, INFINITY, 0)});
    view->ShowTransition(1.0f);
    e.RunFrames(5, kFrame);
    // With the call's own step, six tenths of the closing are done. The remaining 0.4 lies past
    // the key at 0.05, where the curve gives 1, so the width is still 1000; a straight path would
    // give 400.
    EXPECT_EQ(Size().x, 1000);
    // An opening started midway replaces the closing: only "hidden" is raised.
    view->animationCurve.reset();
    view->HideTransition(0.2f);
    EXPECT_TRUE(view->transitionInProgress);
    e.RunFrames(4, kFrame);
    EXPECT_EQ(events, std::vector<std::string>{"hidden"});
    EXPECT_FALSE(view->transitionInProgress);
    EXPECT_EQ(Size().x, 1000);
}

TEST_F(TransitionViewTest, AListenerThatStartsTheNextHalfKeepsTheCoverBusy) {
    // Runs inside the closing's own event, after the listener that notes "shown". The view must
    // therefore not mark itself idle after raising the event, or it would wipe out the opening
    // just started. The canvas's switch relies on the same hand-over between its halves.
    view->onTransitionShown.Add([this] { view->HideTransition(0.3f); });
    view->ShowTransition(0.2f);
    e.RunFrames(4, kFrame);
    ASSERT_EQ(events, std::vector<std::string>{"shown"});
    EXPECT_TRUE(view->transitionInProgress);
    EXPECT_FALSE(view->Closing());
    e.RunFrames(5, kFrame);
    EXPECT_EQ(events, (std::vector<std::string>{"shown", "hidden"}));
    EXPECT_FALSE(view->transitionInProgress);
}

}  // namespace
