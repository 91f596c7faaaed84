/*
 * Drives the static registries that map ids to client, trigger and target components, and checks
 * what a tutorial step makes of them. A test creates components through the fixture, hands a step
 * to a controller, starts it and then reads the shared `calls` list, where client procedures and
 * element shows and hides appear in the order they ran. A step holds only ids and names, so
 * components have to be registered before it starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "shell/TutorialFixture.h"

namespace tutorialtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class TutorialRegistrationTest : public TutorialFixture {};

TEST_F(TutorialRegistrationTest, AnIdKeepsItsFirstLiveRegistrationAndRejectsALaterOneWithAnError) {
    Client(1, {"A"}, "first");
    Client(1, {"A", "B"}, "second");
    Trigger(2, {"OnX"}, "first");
    Trigger(2, {"OnY"}, "second");
    // One error comes from the second client 1 and one from the second trigger 2. A rejected
    // registration is dropped whole: "B", which the first client lacks, is not merged into its
    // entry.
    EXPECT_EQ(ErrorCount(), 2u) << Errors();
    EXPECT_THAT(Controller::ClientProcedureNames(1), ElementsAre("A"));
    EXPECT_THAT(Controller::TriggerProcedureNames(2), ElementsAre("OnX"));

    Step* step = MakeStep("S0", 0);
    step->onStartClients = {{1, "A"}, {1, "B"}};
    // The last argument leaves the on-screen elements out, so `calls` holds client procedures
    // alone.
    MakeController({step}, {}, false)->StartTutorialSequence(step);
    EXPECT_THAT(calls, ElementsAre("first.A"));
}

TEST_F(TutorialRegistrationTest, ProceduresRunInOrderAndEntriesNamingNothingRegisteredAreSkipped) {
    Client(1, {"A", "B"}, "one");
    Client(2, {"C"}, "two");
    Step* step = MakeStep("S0", 0);
    // The order of this list decides, not the ids or the order of registration. Client 7 is not
    // registered, client 1 has no "Missing" and nothing is registered under 0, which leaves C, B,
    // A.
    step->onStartClients = {{2, "C"}, {7, "A"}, {1, "Missing"}, {1, "B"}, {0, ""}, {1, "A"}};
    step->onEndClients = {{1, "A"}, {2, "Nope"}, {2, "C"}};
    Controller* c = MakeController({step}, {}, false);
    c->StartTutorialSequence(step);
    c->EndCurrentStep();
    EXPECT_THAT(calls, ElementsAre("two.C", "one.B", "one.A", "one.A", "two.C"));
    EXPECT_EQ(ErrorCount(), 0u) << Errors();
}

TEST_F(TutorialRegistrationTest, ProxiesFindTheirComponentOrRegisterNothing) {
    e.BeginLifecycleBatch();
    // The object carries the two proxies and no client or trigger beside them, so both getters
    // give null and id 4 enters neither registry.
    auto* bare = engine::GameObject::Create("Bare");
    auto* clientProxy = bare->AddComponent<tolvanne::TutorialClientProxy>();
    clientProxy->id = 4;
    auto* triggerProxy = bare->AddComponent<tolvanne::TutorialTriggerProxy>();
    triggerProxy->id = 4;
    e.EndLifecycleBatch();
    EXPECT_EQ(clientProxy->GetClient(), nullptr);
    EXPECT_EQ(triggerProxy->GetTrigger(), nullptr);
    tolvanne::ITutorialTrigger::Procedures table;
    triggerProxy->GetTutorialRegisterProcedures(table);
    EXPECT_THAT(table, IsEmpty());
    EXPECT_THAT(Controller::RegisteredClientIDs(), IsEmpty());
    EXPECT_THAT(Controller::RegisteredTriggerIDs(), IsEmpty());

    FixtureTrigger* trigger = Trigger(5, {"OnA", "OnB"});
    auto* proxy = trigger->GetComponent<tolvanne::TutorialTriggerProxy>();
    EXPECT_EQ(proxy->GetTrigger(), trigger);
    EXPECT_EQ(proxy->ID(), 5);
    // Filling the table takes nothing out of the registry: it gets the entries for OnA and OnB,
    // and id 5 is still listed afterwards.
    proxy->GetTutorialDeregisterProcedures(table);
    EXPECT_EQ(table.size(), 2u);
    EXPECT_THAT(Controller::RegisteredTriggerIDs(), ElementsAre(5));
}

TEST_F(TutorialRegistrationTest, TheFirstTargetUnderAnIdIsTheOneShownAndALaterOneIsIgnoredSilently) {
    Target(100, "FirstPlace");
    Target(100, "SecondPlace");
    Target(101, "OtherPlace");
    // Unlike a second client or trigger, a second target under a taken id raises no error.
    EXPECT_EQ(ErrorCount(), 0u) << Errors();
    EXPECT_THAT(Controller::RegisteredTargetIDs(), ElementsAre(100, 101));
    Step* step = MakeStep("S0", 0);
    step->pointerSettings.targetID = 100;
    MakeController({step})->StartTutorialSequence(step);
    EXPECT_THAT(calls, ElementsAre("pointer.Hide", "vignette.Hide", "pointer.Show(FirstPlace,pointer)"));
}

// A scene built again (a reload, the next test) leaves entries of destroyed components behind:
// they are skipped, and the next registration under their id takes their place.
TEST_F(TutorialRegistrationTest, EntriesOfDestroyedComponentsAreSkippedAndReplacedByTheNextRegistration) {
    FixtureClient* oldClient = Client(1, {"A"}, "old");
    FixtureTrigger* oldTrigger = Trigger(2, {"OnEnd"}, "old");
    tolvanne::TutorialTarget* oldTarget = Target(100, "OldPlace");
    // The step names the components by id only, so the same object works again once new ones are
    // registered.
    Step* step = MakeStep("S0", 0);
    step->onStartClients = {{1, "A"}};
    step->onEndClients = {{1, "A"}};
    step->stepEndTrigger = {2, "OnEnd"};
    step->pointerSettings.targetID = 100;
    engine::Object::DestroyImmediate(oldClient->gameObject());
    engine::Object::DestroyImmediate(oldTrigger->gameObject());
    engine::Object::DestroyImmediate(oldTarget->gameObject());
    EXPECT_THAT(Controller::RegisteredClientIDs(), IsEmpty());
    EXPECT_THAT(Controller::RegisteredTriggerIDs(), IsEmpty());
    EXPECT_THAT(Controller::RegisteredTargetIDs(), IsEmpty());

    Controller* c = MakeController({step});
    c->StartTutorialSequence(step);  // nothing of the destroyed components is called
    c->EndCurrentStep();
    // The first two hides belong to the start, the last four to the end.
    EXPECT_THAT(calls, ElementsAre("pointer.Hide", "vignette.Hide", "pointer.Hide", "pointerNL.Hide",
                                   "vignette.Hide", "textCloud.Hide"));
    calls.clear();

    Client(1, {"A"}, "new");
    FixtureTrigger* trigger = Trigger(2, {"OnEnd"}, "new");
    Target(100, "NewPlace");
    // A destroyed holder of an id does not count as a duplicate, so none of the three is rejected.
    EXPECT_EQ(ErrorCount(), 0u) << Errors();
    c->StartTutorialSequence(step);
    EXPECT_THAT(calls,
                ElementsAre("pointer.Hide", "vignette.Hide", "new.A", "pointer.Show(NewPlace,pointer)"));
    trigger->Fire("OnEnd");
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    // One call comes from the start list and one from the end list.
    EXPECT_EQ(CallCount("new.A"), 2u);
}

}  // namespace
}  // namespace tutorialtest
