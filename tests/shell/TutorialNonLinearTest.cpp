/*
 * Tests how non-linear steps are armed on events, started by them, ended and recorded as done. A
 * typical test makes a trigger, ties steps to pairs of trigger id and event name, lets a restore
 * arm them and then fires events. The trigger has to exist before the restore, since a pair
 * without a registered trigger is not armed. Started steps occupy a slot of their own beside the
 * linear one. The armed table and the completed list are read through static calls and are shared
 * by controllers, so tests that build several must clear up between them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "shell/TutorialFixture.h"

namespace tutorialtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TutorialNonLinearTest : public TutorialFixture {
protected:
    // The step starts when the trigger with this id reports this event. Its other fields keep
    // their defaults, so by default it is saved when it ends.
    Step* SideStep(const std::string& name, int id, int trigger, const std::string& event) {
        Step* step = MakeStep(name, id);
        step->stepStartTrigger = {trigger, event};
        step->nonLinear = true;
        return step;
    }
};

TEST_F(TutorialNonLinearTest, AnArmedStepStartsOnItsEventOnceAndIsRecordedDoneWhenItEnds) {
    FixtureTrigger* trigger = Trigger(3, {"OnChest", "OnClose"});
    Step* step = SideStep("Chest", 500, 3, "OnChest");
    step->stepEndTrigger = {3, "OnClose"};
    // The linear list is empty, so a current linear step could only come from the event landing on
    // the wrong runner.
    Controller* c = MakeController({}, {step}, false);
    c->RecreateDefaultStateCloud();
    const auto armed = Controller::ArmedTriggers();
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].triggerID, 3);
    EXPECT_EQ(armed[0].procedureName, "OnChest");
    EXPECT_EQ(armed[0].key, Controller::ArmedKey(3, "OnChest"));
    EXPECT_EQ(trigger->Subscribed("OnChest"), 1u);

    trigger->Fire("OnChest");
    EXPECT_EQ(c->currentNonlinearTutorialStep(), step);
    EXPECT_EQ(c->currentNonlinearTutorialStepID(), 500);
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    // The start removes both the armed entry and the subscription, which is why the event can
    // start the step only once.
    EXPECT_THAT(Controller::ArmedTriggers(), IsEmpty());
    EXPECT_EQ(trigger->Subscribed("OnChest"), 0u);
    // Drops any save request made so far, so the later check proves that ending the step asks for
    // a save.
    tolvanne::SaveLoadManager::ResetSharedState();
    trigger->Fire("OnClose");
    EXPECT_EQ(c->currentNonlinearTutorialStep(), nullptr);
    EXPECT_THAT(Controller::CompletedNonLinearSteps(), ElementsAre(500));
    EXPECT_TRUE(tolvanne::SaveLoadManager::CloudSaveRequested());
    EXPECT_THAT(TutorialLines(), ElementsAre("Starting nonlinear step Chest", "Ending nonlinear step Chest"));
    // The finished non-linear id is saved under "completedLinearSteps". The key is part of the
    // stored format, whatever its name suggests.
    EXPECT_EQ(Capture(c), R"({"linearStepID":0,"completedLinearSteps":[500]})");
}

TEST_F(TutorialNonLinearTest, OfStepsSharingAStartTriggerOnlyTheFirstIsArmedAndTheErrorNamesTheSecond) {
    FixtureTrigger* trigger = Trigger(2, {"OnTimedChest"});
    Step* first = SideStep("First", 510, 2, "OnTimedChest");
    Step* second = SideStep("Second", 511, 2, "OnTimedChest");
    Controller* c = MakeController({}, {first, second}, false);
    c->RecreateDefaultStateCloud();
    // The error lists trigger id, event, step id and key in that order, so looking for 511 and for
    // 510 tells which of the two steps was refused.
    const std::string key = std::to_string(Controller::ArmedKey(2, "OnTimedChest"));
    EXPECT_TRUE(log.contains("2, OnTimedChest, 511, " + key));
    EXPECT_FALSE(log.contains("2, OnTimedChest, 510, "));
    EXPECT_EQ(ErrorCount(), 1u) << Errors();
    EXPECT_EQ(trigger->Subscribed("OnTimedChest"), 1u);
    trigger->Fire("OnTimedChest");
    EXPECT_EQ(c->currentNonlinearTutorialStep(), first);
    // Ending the first step does not arm the second. The refused step is not queued, so the next
    // fire finds no listener.
    c->EndCurrentStepNonlinear();
    trigger->Fire("OnTimedChest");
    EXPECT_EQ(c->currentNonlinearTutorialStep(), nullptr);
    EXPECT_EQ(Count("Starting nonlinear step Second"), 0u);
}

TEST_F(TutorialNonLinearTest, ArmingNeedsARegisteredTriggerThatOffersTheEvent) {
    FixtureTrigger* trigger = Trigger(2, {"OnA"});
    // Four steps, one for each outcome: no trigger with id 0 or 7 exists here, trigger 2 exists
    // but lacks OnMissing, and the last pair is complete.
    Step* none = SideStep("None", 1, 0, "OnA");
    Step* unregistered = SideStep("Unregistered", 2, 7, "OnA");
    Step* unoffered = SideStep("Unoffered", 3, 2, "OnMissing");
    Step* fine = SideStep("Fine", 4, 2, "OnA");
    MakeController({}, {none, unregistered, unoffered, fine}, false)->RecreateDefaultStateCloud();
    // Only the one offering no such event is an error: the others are simply not armed.
    EXPECT_EQ(ErrorCount(), 1u) << Errors();
    EXPECT_TRUE(log.contains("2, OnMissing, 3, " + std::to_string(Controller::ArmedKey(2, "OnMissing"))));
    const auto armed = Controller::ArmedTriggers();
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].stepID, 4);
    EXPECT_EQ(trigger->Subscribed("OnA"), 1u);
}

// Two pairs whose keys collide are still two pairs: both are armed.
TEST_F(TutorialNonLinearTest, PairsAreToldApartByThePairEvenWhenTheirKeysCollide) {
    // The test rests on this collision, so it stops here if the key function ever gives the two
    // names different keys. The next line shows that the trigger id goes into the key as well.
    ASSERT_EQ(Controller::ArmedKey(5, "On332789"), Controller::ArmedKey(5, "On529192"));
    EXPECT_NE(Controller::ArmedKey(5, "On332789"), Controller::ArmedKey(6, "On332789"));
    FixtureTrigger* trigger = Trigger(5, {"On332789", "On529192"});
    Controller* c =
        MakeController({}, {SideStep("A", 1, 5, "On332789"), SideStep("B", 2, 5, "On529192")}, false);
    c->RecreateDefaultStateCloud();
    EXPECT_EQ(Controller::ArmedTriggers().size(), 2u);
    EXPECT_EQ(ErrorCount(), 0u) << Errors();
    // Only the fired pair is disarmed. A lookup by key alone could have started step 1 or removed
    // both entries, but step 2 runs and one entry is left.
    trigger->Fire("On529192");
    EXPECT_EQ(c->currentNonlinearTutorialStepID(), 2);
    EXPECT_EQ(Controller::ArmedTriggers().size(), 1u);
}

TEST_F(TutorialNonLinearTest, AFinishedStepWhoseTriggerFiresAgainDoesNothingAndStaysSubscribed) {
    FixtureTrigger* trigger = Trigger(3, {"OnChest"});
    Step* step = SideStep("Chest", 500, 3, "OnChest");
    Controller* c = MakeController({}, {step}, false);
    c->RecreateDefaultStateCloud();
    // Finished another way (a follow-up of another step) while its start stays armed.
    c->StartNonlinearTutorialSequence(step);
    c->EndCurrentStepNonlinear();
    // The direct start and end wrote lines of their own. Clearing them leaves only what the two
    // fires below would log.
    log.clear();
    trigger->Fire("OnChest");
    trigger->Fire("OnChest");
    EXPECT_EQ(c->currentNonlinearTutorialStep(), nullptr);
    EXPECT_THAT(TutorialLines(), IsEmpty());
    // A done step is turned away before its start is disarmed, so the subscription survives both
    // fires.
    EXPECT_EQ(trigger->Subscribed("OnChest"), 1u);
    EXPECT_EQ(Controller::ArmedTriggers().size(), 1u);
}

TEST_F(TutorialNonLinearTest, AnActionFiringAfterItsKeyWentIsLoggedAndStartsItsStepAllTheSame) {
    FixtureTrigger* trigger = Trigger(3, {"OnChest"});
    // The trigger keeps the listener although the controller unsubscribes it. The second fire thus
    // reaches an action whose armed entry is already gone.
    trigger->leaky = true;
    Step* step = SideStep("Chest", 500, 3, "OnChest");
    // Were the step recorded, the done check would stop the second start and the count below would
    // be 1.
    step->ignoreSaving = true;  // never recorded done
    Controller* c = MakeController({}, {step}, false);
    c->RecreateDefaultStateCloud();
    trigger->Fire("OnChest");
    c->EndCurrentStepNonlinear();
    trigger->Fire("OnChest");
    EXPECT_TRUE(log.contains("[Tutorial] Trying to remove stateTriggerID " +
                             std::to_string(Controller::ArmedKey(3, "OnChest")) +
                             " while it hasn't been registered"));
    EXPECT_EQ(Count("Starting nonlinear step Chest"), 2u);
    EXPECT_THAT(Controller::CompletedNonLinearSteps(), IsEmpty());
}

TEST_F(TutorialNonLinearTest, OnlyStepsFlaggedNonLinearAndSavedJoinTheCompletedList) {
    struct Case {
        bool nonLinear;
        bool ignoreSaving;
        bool linearRunner;
        bool done;
    };
    // The first three cases run on the non-linear runner and show that both flags matter. The
    // fourth repeats the first step on the linear runner and is recorded too, so the step's flags
    // decide and not the runner.
    for (const Case& k : {Case{true, false, false, true}, Case{true, true, false, false},
                          Case{false, false, false, false}, Case{true, false, true, true}}) {
        SCOPED_TRACE(std::to_string(k.nonLinear) + std::to_string(k.ignoreSaving) +
                     std::to_string(k.linearRunner));
        // Each case uses id 42. Without the reset, the first case's record would still be in the
        // shared list and make the second case look done.
        Controller::ResetForTesting();
        Step* step = MakeStep("S", 42);
        step->nonLinear = k.nonLinear;
        step->ignoreSaving = k.ignoreSaving;
        Controller* c = MakeController({}, {}, false);
        if (k.linearRunner) {
            c->StartTutorialSequence(step);
            c->EndCurrentStep();
        } else {
            c->StartNonlinearTutorialSequence(step);
            c->EndCurrentStepNonlinear();
        }
        EXPECT_EQ(Controller::CheckIfNLTutorialStepIsDone(42), k.done);
        engine::Object::DestroyImmediate(c->gameObject());
    }
}

TEST_F(TutorialNonLinearTest, ANonLinearFollowUpContinuesOnTheNonLinearRunner) {
    FixtureTrigger* trigger = Trigger(3, {"OnChest"});
    Step* step = SideStep("Chest", 500, 3, "OnChest");
    Step* next = MakeStep("ChestInfo", 501);
    next->nonLinear = true;
    // The follow-up has no start trigger, so only the end of the first step can start it.
    step->stepToTrigger = next;
    Controller* c = MakeController({}, {step}, false);
    c->RecreateDefaultStateCloud();
    trigger->Fire("OnChest");
    c->EndCurrentStepNonlinear();
    EXPECT_EQ(c->currentNonlinearTutorialStep(), next);
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    c->EndCurrentStepNonlinear();
    // Both steps are recorded, in the order in which they ended.
    EXPECT_THAT(Controller::CompletedNonLinearSteps(), ElementsAre(500, 501));
}

// The scene built again: the armed starts of a destroyed controller neither block arming nor
// call into it.
TEST_F(TutorialNonLinearTest, AControllerBuiltAgainArmsAfreshAndTheOldOneIsNeverCalled) {
    FixtureTrigger* trigger = Trigger(3, {"OnChest", "OnEnd"});
    Step* step = SideStep("Chest", 500, 3, "OnChest");
    Step* linearStep = MakeStep("L0", 0);
    linearStep->stepEndTrigger = {3, "OnEnd"};
    Controller* old = MakeController({linearStep}, {step}, false);
    // Position 0 starts L0 at once, which subscribes its end event, while the side step's start is
    // armed. The old controller thus holds two subscriptions, and destroying it must release both.
    old->RecreateCloudState(std::string_view(R"({"linearStepID":0})"));
    EXPECT_EQ(trigger->Subscribed("OnEnd"), 1u);
    engine::Object::DestroyImmediate(old->gameObject());
    EXPECT_EQ(trigger->Subscribed("OnChest"), 0u);
    EXPECT_EQ(trigger->Subscribed("OnEnd"), 0u);

    Controller* c = MakeController({linearStep}, {step}, false);
    c->RecreateCloudState(std::string_view(R"({"linearStepID":0})"));
    // An entry left in the shared armed table would make this second arming a duplicate pair and
    // log an error, as it does for two steps with one trigger.
    EXPECT_EQ(ErrorCount(), 0u) << Errors();
    EXPECT_EQ(trigger->Subscribed("OnChest"), 1u);
    trigger->Fire("OnChest");
    EXPECT_EQ(c->currentNonlinearTutorialStep(), step);
}

}  // namespace
}  // namespace tutorialtest
