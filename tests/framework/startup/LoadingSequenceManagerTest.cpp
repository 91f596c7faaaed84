/*
 * Drives a five-stage loading sequence with fake elements whose answers are scripted, and checks
 * which elements begin, when the stage advances and what is raised or logged. A proxy beside each
 * element registers it for a stage. The manager begins the current stage's pending elements, takes
 * their answers, and either advances or runs the stage again after an essential failure. Manager
 * and popup are reached through static members, so the last tests also check what happens when a
 * second one is created.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "framework/startup/ConnectionFailurePopup.h"
#include "framework/startup/FakeLoadingElement.h"
#include "framework/startup/LoadingSequenceManager.h"
#include "framework/startup/LoadingSequenceProxy.h"

using namespace tolvanne;
using tolvanne::testing::FakeLoadingElement;
using Answer = FakeLoadingElement::Answer;

namespace {

// Records the manager's three events as text in one list, so a test can compare their order across
// events as well as their number.
class LoadingSequenceTest : public ::testing::Test {
protected:
    LoadingSequenceTest() {
        engine::Debug::SetEchoToStderr(false);
        manager = engine::GameObject::Create("LoadingSequence")->AddComponent<LoadingSequenceManager>();
        manager->onLoadingSequenceStarted.Add(
            [this](int n) { events.push_back("started " + std::to_string(n)); });
        manager->onLoadingSequenceElementFinished.Add([this] { events.push_back("stage"); });
        manager->onLoadingSequenceFinished.Add([this] { events.push_back("finished"); });
    }

    // Puts the element and its proxy on one object and sets the stage before a frame runs, because
    // the proxy registers when it starts. Ids follow the order of these calls within a stage,
    // beginning at 0. The last entry of answers goes on applying to later begins: a single Fail
    // fails in each run.
    FakeLoadingElement* Element(LoadingStage stage, std::vector<Answer> answers, bool essential = true) {
        auto* go = engine::GameObject::Create("Element");
        auto* el = go->AddComponent<FakeLoadingElement>();
        el->answers = std::move(answers);
        el->essential = essential;
        go->AddComponent<LoadingSequenceProxy>()->stage = stage;
        return el;
    }

    // Frame 1 starts the proxies and the manager; the manager begins one frame later.
    void Boot() { e.RunFrames(2); }
    int stageEvents() const { return static_cast<int>(std::count(events.begin(), events.end(), "stage")); }

    engine::Engine e;
    engine::LogCapture log;
    LoadingSequenceManager* manager = nullptr;
    std::vector<std::string> events;
};

TEST_F(LoadingSequenceTest, AllStagesEmptyFinishesAtOnceWithoutStageEvents) {
    e.RunFrame(1.0 / 60);
    EXPECT_TRUE(events.empty());  // waits one frame for the proxies
    e.RunFrame(1.0 / 60);
    // The 5 counts the stages, not the elements: it is reported even though no stage holds
    // anything.
    EXPECT_EQ(events, (std::vector<std::string>{"started 5", "finished"}));
    EXPECT_TRUE(log.contains("Loading sequence finished"));
    EXPECT_TRUE(log.contains("[DEBUG] Starting to load game"));
}

TEST_F(LoadingSequenceTest, WithoutStartOnStartNothingBegins) {
    manager->startOnStart = false;
    auto* a = Element(LoadingStage::Primary, {Answer::Hold});
    e.RunFrames(5);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(a->beginCount(), 0);
}

TEST_F(LoadingSequenceTest, RunsStagesInOrderSkippingEmptyOnesWithExactLogLines) {
    auto* late = Element(LoadingStage::Quinary, {Answer::Hold});
    auto* first = Element(LoadingStage::Secondary, {Answer::Hold});
    Boot();
    EXPECT_EQ(first->beginCount(), 1);
    EXPECT_EQ(late->beginCount(), 0);
    EXPECT_EQ(manager->currentLoadingStage(), 1);
    EXPECT_TRUE(log.contains("[IMPORTANT] Start loading stage: FakeLoadingElement | 1/5"));

    first->Succeed();
    // The first number is the element's id within its stage. The 1 in 1/5 is the zero-based stage
    // index, so the second stage shows as 1/5.
    EXPECT_TRUE(log.contains("[IMPORTANT] SUCCESS loading stage: 0 | 1/5"));
    EXPECT_EQ(late->beginCount(), 1);
    // Stages 2 and 3 are empty and are passed over inside the Succeed call, with no frame in
    // between.
    EXPECT_EQ(manager->currentLoadingStage(), 4);
    late->Succeed();
    EXPECT_EQ(events, (std::vector<std::string>{"started 5", "stage", "stage", "finished"}));
}

TEST_F(LoadingSequenceTest, SynchronousSuccessesBeginTheNextStageInsideTheFirstCall) {
    manager->startOnStart = false;
    auto* a = Element(LoadingStage::Primary, {Answer::Succeed});
    auto* b = Element(LoadingStage::Primary, {Answer::Succeed});
    auto* c = Element(LoadingStage::Secondary, {Answer::Hold});
    int stageWhenCBegan = -1;
    // Reads the stage from inside c's begin, which shows that the index has already moved to 1
    // when the elements of that stage are begun.
    c->onBegin = [&](int) { stageWhenCBegan = manager->currentLoadingStage(); };
    // The proxies register during these frames even though the manager does not start by itself;
    // the sequence is then started by hand with the elements in place.
    e.RunFrames(2);
    manager->StartLoadingSequence();
    // The walk of stage 0 must not begin stage 1's elements a second time after it advanced.
    EXPECT_EQ(a->beginCount(), 1);
    EXPECT_EQ(b->beginCount(), 1);
    EXPECT_EQ(c->beginCount(), 1);
    EXPECT_EQ(stageWhenCBegan, 1);
    // One event for the run of stage 0 and one for the run of stage 1.
    EXPECT_EQ(stageEvents(), 2);
}

TEST_F(LoadingSequenceTest, EssentialFailureReRunsOnlyThePendingElementAfterThreeSeconds) {
    auto* popupObject = engine::GameObject::Create("ConnectionPopup");
    popupObject->AddComponent<ConnectionFailurePopup>();
    auto* a = Element(LoadingStage::Primary, {Answer::Hold});
    auto* b = Element(LoadingStage::Primary, {Answer::Hold});
    auto* next = Element(LoadingStage::Secondary, {Answer::Hold});
    // The error that Fail will report; its name appears in the log line checked below.
    a->error = ConnectionError::Connectivity;
    Boot();
    // Takes b out of the pending elements before a fails, so the re-run has only a to begin.
    b->Succeed();
    a->Fail();
    EXPECT_TRUE(log.contains("[IMPORTANT] FAIL loading stage: 0 | Connectivity | 0/5"));
    EXPECT_TRUE(log.contains("Unexpected element ID or failed to load essential element: 0"));
    // The popup hides its object when it is created, so an active object shows that the failure
    // opened it.
    EXPECT_TRUE(popupObject->activeSelf());
    EXPECT_TRUE(manager->retryScheduled());

    // The two waits, 2.9 s and then 0.2 s more, enclose the three-second delay: no second begin
    // before it, exactly one after it.
    e.RunFor(2.9, 0.1);
    EXPECT_EQ(a->beginCount(), 1);
    e.RunFor(0.2, 0.1);
    EXPECT_EQ(a->beginCount(), 2);
    EXPECT_EQ(b->beginCount(), 1);
    EXPECT_EQ(stageEvents(), 2);  // the re-run raises the stage event again
    EXPECT_EQ(next->beginCount(), 0);

    a->Succeed();
    EXPECT_EQ(next->beginCount(), 1);
    // The success that lets the sequence go on also closes the popup.
    EXPECT_FALSE(popupObject->activeSelf());
}

TEST_F(LoadingSequenceTest, RetriesGoOnWithoutLimitAndDoNotMultiply) {
    auto* a = Element(LoadingStage::Primary, {Answer::Fail});
    auto* b = Element(LoadingStage::Primary, {Answer::Fail});
    Boot();
    EXPECT_EQ(a->beginCount(), 1);
    // Two failures per run share one re-run: each run begins every element exactly once.
    for (int run = 2; run <= 6; ++run) {
        // Each wait is slightly longer than the delay. After the fifth, 15.5 s have passed while
        // re-runs fall due near 3, 6, 9, 12 and 15 s, so the surplus never adds up to an extra
        // run.
        e.RunFor(3.1, 0.05);
        EXPECT_EQ(a->beginCount(), run);
        EXPECT_EQ(b->beginCount(), run);
    }
    EXPECT_EQ(manager->currentLoadingStage(), 0);
}

TEST_F(LoadingSequenceTest, RetryScheduledBeforeTheStageCompletedDoesNotBeginTheNextStageAgain) {
    auto* a = Element(LoadingStage::Primary, {Answer::Hold});
    auto* b = Element(LoadingStage::Primary, {Answer::Hold});
    auto* next = Element(LoadingStage::Secondary, {Answer::Hold});
    Boot();
    b->Succeed();
    // The failure is handled as an essential one although b is no longer pending; a is, so the
    // stage stays open.
    b->Fail();  // a stray failure of an element that already succeeded
    EXPECT_TRUE(log.contains("Unexpected element ID or failed to load essential element: 1"));
    a->Succeed();
    ASSERT_EQ(next->beginCount(), 1);
    // Four seconds outlast the retry delay, so a re-run left over from stage 0 would by now have
    // begun the held element of stage 1 a second time.
    e.RunFor(4.0, 0.1);
    EXPECT_EQ(next->beginCount(), 1);
}

TEST_F(LoadingSequenceTest, DuplicateSuccessIsReportedAndChangesNothing) {
    auto* a = Element(LoadingStage::Primary, {Answer::Hold});
    // Keeps stage 0 open: if the second success of a were counted for another element, the stage
    // would advance too early.
    auto* b = Element(LoadingStage::Primary, {Answer::Hold});
    auto* next = Element(LoadingStage::Secondary, {Answer::Hold});
    Boot();
    a->Succeed();
    a->Succeed();
    EXPECT_TRUE(log.contains("Unexpected element ID! 0"));
    EXPECT_EQ(manager->currentLoadingStage(), 0);
    // registeredElements holds what is still pending: of the two elements only b remains.
    EXPECT_EQ(manager->loadingStage(0).registeredElements.size(), 1u);
    b->Succeed();
    EXPECT_EQ(next->beginCount(), 1);
}

TEST_F(LoadingSequenceTest, NonEssentialFailureCountsAsDoneOnlyWhenItIsTheLastPending) {
    auto* optional = Element(LoadingStage::Primary, {Answer::Hold}, false);
    auto* essential = Element(LoadingStage::Primary, {Answer::Hold});
    auto* next = Element(LoadingStage::Secondary, {Answer::Hold});
    Boot();
    // With an essential element still pending, this failure neither ends the stage nor schedules a
    // re-run.
    optional->Fail();
    EXPECT_EQ(next->beginCount(), 0);
    EXPECT_FALSE(manager->retryScheduled());
    essential->Succeed();
    EXPECT_EQ(next->beginCount(), 1);

    // As the last pending element of its stage, a non-essential failure lets the sequence go on.
    auto* last = Element(LoadingStage::Tertiary, {Answer::Fail}, false);
    e.RunFrame(1.0 / 60);  // its proxy registers
    next->Succeed();
    EXPECT_EQ(last->beginCount(), 1);
    // Stages 3 and 4 are empty, so the failure in stage 2 leads straight to the end.
    EXPECT_EQ(events.back(), "finished");
}

TEST_F(LoadingSequenceTest, LateAnswerFromAnEarlierStageIsDropped) {
    auto* slow = Element(LoadingStage::Primary, {Answer::Hold});
    // Its failure causes the re-run that begins slow a second time while the first begin is still
    // unanswered.
    Element(LoadingStage::Primary, {Answer::Fail, Answer::Succeed});
    auto* next = Element(LoadingStage::Secondary, {Answer::Hold});
    Boot();
    e.RunFor(3.1, 0.1);
    ASSERT_EQ(slow->beginCount(), 2);
    // The argument selects which recorded begin to answer, counted from 0. The other element
    // succeeded in the re-run, so slow was the last one pending.
    slow->Succeed(1);  // answers the re-run's begin: stage 0 completes
    ASSERT_EQ(manager->currentLoadingStage(), 1);
    ASSERT_EQ(next->begins.back().id, slow->begins.front().id);  // ids restart: both are 0

    slow->Succeed(0);  // the first begin's late answer must not count for stage 1
    EXPECT_EQ(manager->currentLoadingStage(), 1);
    // The element of stage 1 shares id 0 with slow, so matching by id alone would have removed it
    // here.
    EXPECT_EQ(manager->loadingStage(1).registeredElements.size(), 1u);
    EXPECT_FALSE(log.contains("Unexpected element ID! "));
    // A late failure is dropped as well; otherwise it would schedule a re-run of stage 1.
    slow->Fail(0);
    EXPECT_FALSE(manager->retryScheduled());
}

TEST_F(LoadingSequenceTest, AnswerToAnEarlierBeginOfTheCurrentStageCounts) {
    auto* slow = Element(LoadingStage::Primary, {Answer::Hold});
    Element(LoadingStage::Primary, {Answer::Fail, Answer::Succeed});
    auto* next = Element(LoadingStage::Secondary, {Answer::Hold});
    Boot();
    e.RunFor(3.1, 0.1);
    ASSERT_EQ(slow->beginCount(), 2);
    // An answer is tied to its stage, not to a particular run: the first begin still counts after
    // the re-run, because stage 0 is still current.
    slow->Succeed(0);  // still working on its first begin when the stage re-ran
    EXPECT_EQ(next->beginCount(), 1);
}

// Calls the static registration directly, without proxies or frames, so the returned ids can be
// checked one by one.
TEST(LoadingSequenceRegistration, IdsPerStageAndInvalidStages) {
    engine::Engine e;
    engine::LogCapture log;
    engine::Debug::SetEchoToStderr(false);
    auto* manager = engine::GameObject::Create("LoadingSequence")->AddComponent<LoadingSequenceManager>();
    manager->startOnStart = false;
    std::vector<FakeLoadingElement*> els;
    for (int i = 0; i < 4; ++i)
        els.push_back(engine::GameObject::Create("E")->AddComponent<FakeLoadingElement>());

    EXPECT_EQ(LoadingSequenceManager::RegisterSequenceElement(LoadingStage::Primary, els[0]), 0);
    EXPECT_EQ(LoadingSequenceManager::RegisterSequenceElement(LoadingStage::Primary, els[1]), 1);
    // Registering a pending element again returns the id it already has instead of adding it
    // twice.
    EXPECT_EQ(LoadingSequenceManager::RegisterSequenceElement(LoadingStage::Primary, els[0]), 0);
    EXPECT_EQ(LoadingSequenceManager::RegisterSequenceElement(LoadingStage::Secondary, els[2]), 0);
    // After a success the next id follows the largest id still pending.
    manager->StartLoadingSequence();
    els[0]->Succeed();
    // els[1] is still pending with id 1, so the new element gets 2. Counting the pending elements
    // would give 1 and clash with it.
    EXPECT_EQ(LoadingSequenceManager::RegisterSequenceElement(LoadingStage::Primary, els[3]), 2);
    // An element that has already succeeded keeps its old id 0 and does not get a new one.
    EXPECT_EQ(LoadingSequenceManager::RegisterSequenceElement(LoadingStage::Primary, els[0]), 0);

    // Valid stages are 0 to 4; 5 and -1 are the nearest values outside, and both are refused with
    // -1.
    EXPECT_EQ(LoadingSequenceManager::RegisterSequenceElement(static_cast<LoadingStage>(5), els[3]), -1);
    EXPECT_EQ(LoadingSequenceManager::RegisterSequenceElement(static_cast<LoadingStage>(-1), els[3]), -1);
    EXPECT_TRUE(log.contains("Invalid loading sequence stage!"));
}

TEST(LoadingSequenceRegistration, NewerManagerDestroysTheEarlierOne) {
    engine::Engine e;
    engine::Debug::SetEchoToStderr(false);
    // A Ref tests false once its object is destroyed, where a raw pointer would be left dangling.
    engine::Ref<engine::GameObject> first = engine::GameObject::Create("A");
    first->AddComponent<LoadingSequenceManager>();
    auto* second = engine::GameObject::Create("B")->AddComponent<LoadingSequenceManager>();
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(first);
    EXPECT_EQ(LoadingSequenceManager::instance.get(), second);
}

TEST(ConnectionFailurePopupTest, ShowAndHideSwitchTheOverlay) {
    engine::Engine e;
    ConnectionFailurePopup::Show();  // no popup: nothing happens
    ConnectionFailurePopup::Hide();
    auto* go = engine::GameObject::Create("Popup");
    go->AddComponent<ConnectionFailurePopup>();
    EXPECT_FALSE(go->activeSelf());  // hidden at creation
    ConnectionFailurePopup::Show();
    EXPECT_TRUE(go->activeSelf());
    // The static flag and the object's active state change together, so callers can ask without
    // holding the popup.
    EXPECT_TRUE(ConnectionFailurePopup::visible);
    ConnectionFailurePopup::Hide();
    EXPECT_FALSE(go->activeSelf());
    EXPECT_FALSE(ConnectionFailurePopup::visible);
}

// The visible flag is static and is already false when the second popup appears. The new object
// must still be deactivated, so hiding cannot be skipped just because the flag says hidden.
TEST(ConnectionFailurePopupTest, NewPopupStartsHiddenAfterAnEarlierOneWasHidden) {
    engine::Engine e;
    engine::Ref<engine::GameObject> first = engine::GameObject::Create("First");
    first->AddComponent<ConnectionFailurePopup>();
    ASSERT_FALSE(ConnectionFailurePopup::visible);
    auto* second = engine::GameObject::Create("Second");
    second->AddComponent<ConnectionFailurePopup>();
    e.RunFrame(1.0 / 60);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second->activeSelf());
    // Show must reach the newer popup, as the first one is gone.
    ConnectionFailurePopup::Show();
    EXPECT_TRUE(second->activeSelf());
}

}  // namespace
