/*
 * Runs steps on the controller's two runners, linear and nonlinear, and checks how a step begins,
 * what ends it and what it leaves behind in the log, the save record and the analytics. A test
 * registers components, links steps to them by id, starts a step and then fires a trigger, lets
 * frames pass or presses the pointer. Each runner has its own current step, while some on-screen
 * elements are shared between them. Starting and ending are separate actions: a start on top of a
 * running step does not end that step first.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Input.h"
#include "engine/platform/InputHook.h"
#include "shell/TutorialFixture.h"

namespace tutorialtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Adds pointer input to the tutorial fixture. The input state is global and outlives a test, so it
// is reset on both sides: before the hook is installed, and again when the test is over.
class TutorialRunnerTest : public TutorialFixture {
protected:
    TutorialRunnerTest() {
        engine::Input::Reset();
        engine::InstallInput(e);
    }
    ~TutorialRunnerTest() override { engine::Input::Reset(); }

    // A press of the primary pointer that begins in the next frame, released after it.
    void Press() {
        // The frame has to run between the two feeds so that it sees the pointer go down. The
        // release stays queued for whichever frame the test runs next.
        engine::Input::FeedPointerDown({500, 500});
        Frame();
        engine::Input::FeedPointerUp({500, 500});
    }
};

TEST_F(TutorialRunnerTest, AStepEndedByItsTriggerStartsItsFollowUpAndTheSaveRecordsThePosition) {
    FixtureTrigger* trigger = Trigger(1, {"OnSpawn", "OnMerge"});
    Client(2, {"Lock", "Unlock"}, "board");
    Step* first = MakeStep("Step00_Spawn", 0);
    Step* second = MakeStep("Step01_Merge", 1);
    first->stepEndTrigger = {1, "OnSpawn"};
    first->onEndClients = {{2, "Unlock"}};
    first->stepToTrigger = second;
    second->stepEndTrigger = {1, "OnMerge"};
    second->onStartClients = {{2, "Lock"}};
    Controller* c = MakeController({first, second}, {}, false);
    c->RecreateDefaultStateCloud();
    EXPECT_EQ(c->currentTutorialStep(), nullptr);  // a new player's first step waits one frame
    Frame();
    EXPECT_EQ(c->currentTutorialStep(), first);
    EXPECT_EQ(trigger->Subscribed("OnSpawn"), 1u);
    // Forgets save requests made so far, so the one checked below can only come from the change of
    // step.
    tolvanne::SaveLoadManager::ResetSharedState();

    // One trigger call does the whole handover with no frame in between: the first step's
    // subscription goes, its end procedure runs, then the follow-up starts, subscribes to its own
    // trigger and runs its start procedure. Hence "Unlock" comes before "Lock".
    trigger->Fire("OnSpawn");
    EXPECT_EQ(c->currentTutorialStep(), second);
    EXPECT_EQ(c->currentTutorialStepID(), 1);
    EXPECT_EQ(trigger->Subscribed("OnSpawn"), 0u);
    EXPECT_EQ(trigger->Subscribed("OnMerge"), 1u);
    EXPECT_THAT(calls, ElementsAre("board.Unlock", "board.Lock"));
    EXPECT_THAT(TutorialLines(), ElementsAre("Starting step Step00_Spawn", "Ending step Step00_Spawn",
                                             "Starting step Step01_Merge"));
    EXPECT_TRUE(tolvanne::SaveLoadManager::CloudSaveRequested());
    EXPECT_EQ(Capture(c), R"({"linearStepID":1,"completedLinearSteps":[]})");

    // The second step has no follow-up, so the linear runner is left without a current step.
    trigger->Fire("OnMerge");
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    EXPECT_EQ(trigger->Subscribed("OnMerge"), 0u);
    // The position stays on the step started last.
    EXPECT_EQ(Capture(c), R"({"linearStepID":1,"completedLinearSteps":[]})");
}

TEST_F(TutorialRunnerTest, ElementsAreShownOnRegisteredTargetsInOrderAndHiddenByTheirRunner) {
    Target(100, "Spawner");
    Target(101, "Bubble");
    Step* linear = MakeStep("L", 0);
    linear->vignetteSettings.targetID = 101;
    linear->pointerSettings.targetID = 100;
    linear->textCloudSettings.targetID = 101;
    linear->showTapToContinueText = true;
    Step* other = MakeStep("N", 500);
    other->pointerSettings.targetID = 100;
    other->vignetteSettings.targetID = 42;  // no such target: not shown
    Controller* c = MakeController({linear});

    // The showing order is vignette, pointer, text cloud, whatever order the settings were filled
    // in. The start clears the pointer and the vignette first, and "tap" is passed to each element
    // because the step asks for the continue text.
    c->StartTutorialSequence(linear);
    EXPECT_THAT(calls,
                ElementsAre("pointer.Hide", "vignette.Hide", "vignette.Show(Bubble,vignette,tap)",
                            "pointer.Show(Spawner,pointer,tap)", "textCloud.Show(Bubble,textCloud,tap)"));
    calls.clear();
    // The nonlinear runner has a pointer of its own but shares the vignette. Its start therefore
    // hides the linear step's vignette, and with no target 42 none is shown in its place.
    c->StartNonlinearTutorialSequence(other);
    EXPECT_THAT(calls, ElementsAre("pointerNL.Hide", "vignette.Hide", "pointerNL.Show(Spawner,pointer)"));
    calls.clear();
    // The linear pointer is not touched here, though the shared text cloud is. Ending the linear
    // step below hides both pointers.
    c->EndCurrentStepNonlinear();
    EXPECT_THAT(calls, ElementsAre("pointerNL.Hide", "vignette.Hide", "textCloud.Hide"));
    calls.clear();
    c->EndCurrentStep();
    EXPECT_THAT(calls, ElementsAre("pointer.Hide", "pointerNL.Hide", "vignette.Hide", "textCloud.Hide"));
}

TEST_F(TutorialRunnerTest, WithoutElementsAStepRunsAndIsLoggedAllTheSame) {
    Target(100, "Spawner");
    Step* step = MakeStep("S", 0);
    // The target is registered, so the missing elements are the only reason that nothing is shown.
    step->pointerSettings.targetID = 100;
    Controller* c = MakeController({step}, {}, false);
    c->StartTutorialSequence(step);
    c->EndCurrentStep();
    EXPECT_THAT(TutorialLines(), ElementsAre("Starting step S", "Ending step S"));
    EXPECT_EQ(ErrorCount(), 0u) << Errors();
}

TEST_F(TutorialRunnerTest, TheAutoEndWaitEndsTheStepAfterItsFrameTime) {
    Step* step = MakeStep("S", 0);
    step->autoEndAfterSeconds = 0.5f;
    Controller* c = MakeController({step}, {}, false);
    c->StartTutorialSequence(step);
    EXPECT_TRUE(c->AutoEndPending(false));
    // 0.45 seconds stays short of the 0.5 second wait, and the next 0.1 brings the total to 0.55.
    // The margin on each side keeps the result from hanging on one exact frame.
    Seconds(0.45);
    EXPECT_EQ(c->currentTutorialStep(), step);
    Seconds(0.1);
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    EXPECT_FALSE(c->AutoEndPending(false));
    EXPECT_EQ(Count("Ending step S"), 1u);
}

TEST_F(TutorialRunnerTest, TheTapWaitIgnoresPressesDuringItsDelayAndEndsOnTheFirstOneAfter) {
    Step* step = MakeStep("S", 500);
    step->endOnScreenTap = true;
    step->endOnScreenTapDelayInSeconds = 0.5f;
    // The controller's step list is empty: a step passed straight to a start call does not have to
    // be in it.
    Controller* c = MakeController({}, {}, false);
    c->StartNonlinearTutorialSequence(step);
    Seconds(0.2);
    // This press comes a little after 0.2 seconds, inside the 0.5 second delay. It must be neither
    // acted on nor remembered for later.
    Press();
    Frame();
    EXPECT_EQ(c->currentNonlinearTutorialStep(), step);
    // The argument picks the runner: true for nonlinear, false for linear.
    EXPECT_TRUE(c->TapWaitPending(true));
    // More than 0.6 seconds have now passed, so the delay is over and the step waits for a fresh
    // press.
    Seconds(0.4);
    EXPECT_EQ(c->currentNonlinearTutorialStep(), step);  // no press, no end
    Press();
    EXPECT_EQ(c->currentNonlinearTutorialStep(), nullptr);
    EXPECT_EQ(Count("Ending nonlinear step S"), 1u);
}

TEST_F(TutorialRunnerTest, ThePressInTheFrameTheTapDelayRunsOutEndsTheStep) {
    Step* step = MakeStep("S", 0);
    step->endOnScreenTap = true;
    step->endOnScreenTapDelayInSeconds = 1.f / 60;  // runs out in the first frame after the start
    Controller* c = MakeController({step}, {}, false);
    c->StartTutorialSequence(step);
    // The delay expires and the press begins in the same frame. A wait that looked for presses
    // only from the following frame on would miss this one.
    Press();
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
}

// A step ended by its trigger while a wait is pending is over: the wait goes with it, and no
// later end call runs its end procedures or analytics again.
TEST_F(TutorialRunnerTest, AStepEndedByItsTriggerIsNotEndedAgainByItsPendingWaits) {
    FixtureTrigger* trigger = Trigger(1, {"OnDone"});
    Client(2, {"Unlock"}, "board");
    Step* step = MakeStep("S", 3);
    step->autoEndAfterSeconds = 0.3f;
    step->endOnScreenTap = true;
    step->stepEndTrigger = {1, "OnDone"};
    step->onEndClients = {{2, "Unlock"}};
    Controller* c = MakeController({step}, {}, false);
    c->StartTutorialSequence(step);
    trigger->Fire("OnDone");
    EXPECT_FALSE(c->AutoEndPending(false));
    EXPECT_FALSE(c->TapWaitPending(false));
    // Each of the four calls from here on could end the step a second time: the 0.3 second wait
    // would have run out, the tap would count, and the direct call and the trigger come late. None
    // may add a log line, a procedure call or a report.
    Seconds(0.5);
    Press();
    c->EndCurrentStep();
    trigger->Fire("OnDone");
    EXPECT_EQ(Count("Ending step S"), 1u);
    EXPECT_THAT(calls, ElementsAre("board.Unlock"));
    // The report is the step id plus one: 3 gives 4.
    EXPECT_THAT(TutorialReports(), ElementsAre(4));
    EXPECT_EQ(watch->Of("tree").size(), 1u);
}

TEST_F(TutorialRunnerTest, AnEarlierStepsTriggerLeftSubscribedEndsWhateverStepIsCurrent) {
    FixtureTrigger* trigger = Trigger(1, {"OnA", "OnB"});
    Step* first = MakeStep("First", 0);
    first->stepEndTrigger = {1, "OnA"};
    Step* second = MakeStep("Second", 1);
    second->stepEndTrigger = {1, "OnB"};
    Controller* c = MakeController({first, second}, {}, false);
    c->StartTutorialSequence(first);
    c->StartTutorialSequence(second);  // no end: the first step's trigger stays subscribed
    // "OnA" was the first step's trigger, but its handler ends whatever step is current. So the
    // log closes "Second", and "First" never gets an ending line.
    trigger->Fire("OnA");
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    EXPECT_THAT(TutorialLines(),
                ElementsAre("Starting step First", "Starting step Second", "Ending step Second"));
}

TEST_F(TutorialRunnerTest, AnEndTriggerOfAnUnregisteredComponentNeverEndsTheStepButItsWaitDoes) {
    FixtureTrigger* other = Trigger(1, {"OnA"});
    Step* step = MakeStep("S", 0);
    // Component 9 is not registered. The step starts all the same, without a subscription and
    // without an error, and only its timed wait can end it here.
    step->stepEndTrigger = {9, "OnA"};
    step->autoEndAfterSeconds = 0.2f;
    Step* unnamed = MakeStep("U", 1);
    unnamed->stepEndTrigger = {1, "OnMissing"};
    Controller* c = MakeController({step, unnamed}, {}, false);
    c->StartTutorialSequence(step);
    other->Fire("OnA");
    EXPECT_EQ(c->currentTutorialStep(), step);
    Seconds(0.3);
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    // Here the component exists but has no "OnMissing". The runner does not fall back on another
    // of its triggers, and with no wait set the step stays current.
    c->StartTutorialSequence(unnamed);
    EXPECT_EQ(other->Subscribed("OnA"), 0u);
    EXPECT_EQ(c->currentTutorialStep(), unnamed);
    EXPECT_EQ(ErrorCount(), 0u) << Errors();
}

TEST_F(TutorialRunnerTest, StartingTheCompletionStepSendsTheAttributionEventOnTheLinearRunnerOnly) {
    Step* done = MakeStep("Done", 999);
    Controller* c = MakeController({}, {}, false);
    // The same step goes through both runners, the nonlinear one first, so the empty list shows
    // that its start sent nothing. The linear start then sends the event at once, without waiting
    // for the step to end.
    c->StartNonlinearTutorialSequence(done);
    EXPECT_THAT(engine::AttributionClient::Events(), IsEmpty());
    c->StartTutorialSequence(done);
    const auto events = engine::AttributionClient::Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "tutorial_complete");
    EXPECT_THAT(events[0].values, IsEmpty());
    EXPECT_TRUE(log.contains("[Attribution] In-app event tutorial_complete"));
}

TEST_F(TutorialRunnerTest, TheDeveloperToolsEndTheStepAndStartTheDebugStep) {
    Step* first = MakeStep("First", 0);
    Step* follow = MakeStep("Follow", 1);
    first->stepToTrigger = follow;
    Step* debug = MakeStep("Debug", 0);
    Controller* c = MakeController({first, follow}, {}, false);
    c->ForceStartDebugStep();  // no debug step: nothing
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    c->debugStep = debug;
    c->StartTutorialSequence(first);
    // Ending the first step starts its follow-up as usual, and the debug step is then started on
    // top of that. This is why "Follow" has a starting line and no ending one.
    c->ForceStartDebugStep();
    EXPECT_EQ(c->currentTutorialStep(), debug);
    EXPECT_THAT(TutorialLines(), ElementsAre("Starting step First", "Ending step First",
                                             "Starting step Follow", "Starting step Debug"));
    c->ForceEndCurrentStep();
    // The second call finds no current step and does nothing, so the ending is logged once.
    c->ForceEndCurrentStep();
    EXPECT_EQ(Count("Ending step Debug"), 1u);
}

// One ended linear step: its id, the state of the tutorial switch in the analytics config, and the
// numbers expected as tutorial reports, in order.
struct ReportCase {
    int id;
    bool switchOn;
    std::vector<std::int64_t> reports;
};

class TutorialReportTest : public TutorialFixture, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(TutorialReportTest, AnEndedLinearStepReportsItsTreeItsCustomEventAndTheClientsTutorialSteps) {
    const ReportCase& param = GetParam();
    // The switch holds back the numbered reports alone. The tree and the custom event checked
    // below are expected in every case, also with the switch off.
    config->configData.tutorial = param.switchOn;
    Step* step = MakeStep("S", param.id);
    Controller* c = MakeController({}, {}, false);
    c->StartTutorialSequence(step);
    c->EndCurrentStep();
    EXPECT_EQ(TutorialReports(), param.reports);
    const auto trees = watch->Of("tree");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(trees[0].name, "tutorial");  // the step event tree is sent under this name
    ASSERT_FALSE(trees[0].parameters.empty());
    EXPECT_EQ(trees[0].parameters[0].first, "step_id");
    // The tree carries the step id as text, while the custom event carries it as a 64-bit integer.
    EXPECT_EQ(std::get<std::string>(trees[0].parameters[0].second), std::to_string(param.id));
    const auto events = watch->Of("event");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "tutorial");
    ASSERT_EQ(events[0].parameters.size(), 1u);
    EXPECT_EQ(events[0].parameters[0].first, "step_id");
    EXPECT_EQ(std::get<std::int64_t>(events[0].parameters[0].second), param.id);
}

// The usual report is the id plus one, so 5 gives 6 and 999 gives 1000. Id 0 sends -1 ahead of its
// 1, id 31 sends -2 after its 32, and id -1 sends nothing.
INSTANTIATE_TEST_SUITE_P(Ids, TutorialReportTest,
                         ::testing::Values(ReportCase{0, true, {-1, 1}}, ReportCase{5, true, {6}},
                                           ReportCase{31, true, {32, -2}}, ReportCase{-1, true, {}},
                                           ReportCase{0, false, {}}, ReportCase{999, true, {1000}}));

TEST_F(TutorialRunnerTest, AnEndedNonLinearStepReportsOnlyItsTree) {
    // On the linear runner id 0 would give the reports -1 and 1 as well as a custom event, so the
    // empty lists show that the nonlinear end sends neither.
    Step* step = MakeStep("N", 0);
    Controller* c = MakeController({}, {}, false);
    c->StartNonlinearTutorialSequence(step);
    c->EndCurrentStepNonlinear();
    EXPECT_THAT(TutorialReports(), IsEmpty());
    EXPECT_THAT(watch->Of("event"), IsEmpty());
    const auto trees = watch->Of("tree");
    ASSERT_EQ(trees.size(), 1u);
    EXPECT_EQ(std::get<std::string>(trees[0].parameters[0].second), "0");
}

}  // namespace
}  // namespace tutorialtest
