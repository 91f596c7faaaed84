/*
 * Tests how the controller turns a saved record into a running state and back into text. A record
 * is JSON holding a linear position and the ids of finished non-linear steps. Restore builds a
 * controller and hands it the record, and Capture shows what would be saved next. A readable
 * record resumes at its position, a missing or blank one begins a new player a frame later, and an
 * unreadable one stops everything and is kept as it came. The completed list is shared by
 * controllers, so a second restore in one test can see what the first left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "shell/TutorialFixture.h"

namespace tutorialtest {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A linear chain of three steps (ids = indices) and one non-linear step armed on (1, "OnEvent").
class TutorialRecordTest : public TutorialFixture {
protected:
    TutorialRecordTest() {
        // Made before any restore, because arming looks for a registered trigger and would
        // silently pass over the side step without one.
        trigger = Trigger(1, {"OnEvent"});
        for (int i = 0; i < 3; ++i) linear.push_back(MakeStep("L" + std::to_string(i), i));
        side = MakeStep("N500", 500);
        side->stepStartTrigger = {1, "OnEvent"};
        side->nonLinear = true;
    }
    // Each call builds a new controller and leaves earlier ones in place, so a test that restores
    // twice destroys the first itself. An absent optional means no record, which is distinct from
    // an empty text here but treated alike.
    Controller* Restore(std::optional<std::string_view> record) {
        Controller* c = MakeController(linear, {side}, false);
        c->RecreateCloudState(record);
        return c;
    }

    FixtureTrigger* trigger = nullptr;
    std::vector<Step*> linear;
    Step* side = nullptr;
};

// No row sets both step names. When startedNextFrame is null, the frame must change nothing and
// started is expected again.
struct PositionCase {
    const char* record;
    int skipOnLoading;             // index of the linear step flagged skipOnLoading, or -1
    const char* started;           // the step running at once, or null
    const char* startedNextFrame;  // a new player's step, one frame later
    int saved;                     // linearStepID of the next capture
};

class TutorialPositionTest : public TutorialRecordTest, public ::testing::WithParamInterface<PositionCase> {};

TEST_P(TutorialPositionTest, ARestoreResumesAtTheSavedPositionOrRunsNothing) {
    const PositionCase& p = GetParam();
    // The check comes before the cast, since -1 as an unsigned index would lie far outside the
    // list.
    if (p.skipOnLoading >= 0) linear[static_cast<std::size_t>(p.skipOnLoading)]->skipOnLoading = true;
    Controller* c = Restore(std::string_view(p.record));
    const Step* now = c->currentTutorialStep();
    EXPECT_EQ(now ? now->name() : std::string("none"), p.started ? p.started : "none");
    // A single frame separates the two ways to begin: a resumed step already runs, while a new
    // player's first step appears only now.
    Frame();
    const Step* later = c->currentTutorialStep();
    const char* expectedLater = p.startedNextFrame ? p.startedNextFrame : p.started;
    EXPECT_EQ(later ? later->name() : std::string("none"), expectedLater ? expectedLater : "none");
    EXPECT_EQ(c->currentTutorialStepID(), p.saved);
    // The capture writes both keys even when the record had just one: {"linearStepID":1} with L1
    // skipped comes back as position 2 with an empty list.
    EXPECT_EQ(Capture(c), R"({"linearStepID":)" + std::to_string(p.saved) + R"(,"completedLinearSteps":[]})");
    EXPECT_EQ(ErrorCount(), 0u) << Errors();
}

// The chain has indices 0 to 2. Positions 3, 999 and -4 fall outside it, so nothing runs, no error
// is logged and the number is saved back unchanged. An empty object is a readable record at
// position 0 and starts L0 at once, unlike "null", which counts as a new player.
INSTANTIATE_TEST_SUITE_P(
    Records, TutorialPositionTest,
    ::testing::Values(PositionCase{R"({"linearStepID":1,"completedLinearSteps":[]})", -1, "L1", nullptr, 1},
                      PositionCase{R"({"linearStepID":1})", 1, "L2", nullptr, 2},
                      // The last step skipped: nothing runs and the position moves one past the end.
                      PositionCase{R"({"linearStepID":2})", 2, nullptr, nullptr, 3},
                      PositionCase{R"({"linearStepID":999})", -1, nullptr, nullptr, 999},
                      PositionCase{R"({"linearStepID":3})", -1, nullptr, nullptr, 3},
                      PositionCase{R"({"linearStepID":-4})", -1, nullptr, nullptr, -4},
                      PositionCase{R"({})", -1, "L0", nullptr, 0},
                      // Blank and empty records are a new player: step 0 one frame later.
                      PositionCase{"", -1, nullptr, "L0", 0}, PositionCase{" \n\t ", -1, nullptr, "L0", 0},
                      PositionCase{"null", -1, nullptr, "L0", 0}));

TEST_F(TutorialRecordTest, AMissingRecordIsANewPlayerWhoseNonLinearStepsAreAllArmed) {
    Controller* c = Restore(std::nullopt);
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    Frame();
    EXPECT_EQ(c->currentTutorialStep(), linear[0]);
    ASSERT_EQ(Controller::ArmedTriggers().size(), 1u);
    EXPECT_EQ(Controller::ArmedTriggers()[0].stepID, 500);
}

// A record that cannot be read may belong to a player far along: nothing restarts, nothing is
// armed, and the record is saved back as it came.
TEST_F(TutorialRecordTest, AnUnreadableRecordRunsNothingArmsNothingAndIsSavedBackUnchanged) {
    // The texts cover broken syntax, a position of the wrong type, a list of the wrong type, and
    // valid JSON that is not an object. One bad field spoils the whole record: the second text has
    // a good list, yet it is not used.
    for (const char* record : {"{not json", R"({"linearStepID":"twelve","completedLinearSteps":[500]})",
                               R"({"linearStepID":4,"completedLinearSteps":{"a":1}})", "[1,2]", "17"}) {
        SCOPED_TRACE(record);
        Controller::ResetForTesting();
        // A new trigger after the reset gives the side step something to arm on, so the empty
        // table below is due to the record.
        trigger = Trigger(1, {"OnEvent"});
        // Clears the lines of earlier rounds, so the single error counted below belongs to this
        // record.
        log.clear();
        Controller* c = Restore(std::string_view(record));
        Frame(2);
        EXPECT_EQ(c->currentTutorialStep(), nullptr);
        EXPECT_THAT(Controller::ArmedTriggers(), IsEmpty());
        EXPECT_EQ(trigger->Subscribed("OnEvent"), 0u);
        EXPECT_TRUE(c->HoldsUnreadableRecord());
        EXPECT_EQ(Capture(c), record);
        EXPECT_EQ(ErrorCount(), 1u) << Errors();
        EXPECT_TRUE(log.contains("[Tutorial] Unreadable tutorial record"));
        engine::Object::DestroyImmediate(c->gameObject());
    }
}

TEST_F(TutorialRecordTest, AStepStartedAfterAnUnreadableRecordReplacesIt) {
    Controller* c = Restore(std::string_view("{broken"));
    c->debugStep = linear[0];
    // Once a step starts, the controller has a state of its own to save, so the raw text is given
    // up and the capture is built afresh.
    c->ForceStartDebugStep();
    EXPECT_FALSE(c->HoldsUnreadableRecord());
    EXPECT_EQ(Capture(c), R"({"linearStepID":0,"completedLinearSteps":[]})");
}

TEST_F(TutorialRecordTest, FinishedAndSkippedNonLinearStepsAreNotArmedAfterARestoreAndTheOthersAre) {
    FixtureTrigger* more = Trigger(2, {"OnA", "OnB"}, "more");
    Step* skipped = MakeStep("N501", 501);
    skipped->stepStartTrigger = {2, "OnA"};
    skipped->skipOnLoading = true;
    // This step is not flagged nonLinear and is armed all the same: being in the controller's
    // non-linear list is what counts for arming.
    Step* open = MakeStep("N502", 502);
    open->stepStartTrigger = {2, "OnB"};
    Controller* c = MakeController(linear, {side, skipped, open}, false);
    // Id 77 belongs to no step here. It stays in the list and is written back in its place, so a
    // record keeps ids that the current steps do not know.
    c->RecreateCloudState(std::string_view(R"({"linearStepID":2,"completedLinearSteps":[500,77]})"));
    EXPECT_EQ(c->currentTutorialStep(), linear[2]);
    EXPECT_THAT(Controller::CompletedNonLinearSteps(), ElementsAre(500, 77));
    EXPECT_TRUE(Controller::CheckIfNLTutorialStepIsDone(500));
    EXPECT_FALSE(Controller::CheckIfNLTutorialStepIsDone(502));
    const auto armed = Controller::ArmedTriggers();
    ASSERT_EQ(armed.size(), 1u);
    EXPECT_EQ(armed[0].stepID, 502);
    EXPECT_EQ(trigger->Subscribed("OnEvent"), 0u);
    EXPECT_EQ(more->Subscribed("OnA"), 0u);
    EXPECT_EQ(more->Subscribed("OnB"), 1u);
    EXPECT_EQ(Capture(c), R"({"linearStepID":2,"completedLinearSteps":[500,77]})");
}

TEST_F(TutorialRecordTest, ARecordWithoutACompletedListKeepsTheListButArmsAsIfNothingWereDone) {
    // Position 5 lies past the end of the chain, so no linear step runs and only the non-linear
    // side is under test.
    Controller* first = Restore(std::string_view(R"({"linearStepID":5,"completedLinearSteps":[500]})"));
    EXPECT_THAT(Controller::ArmedTriggers(), IsEmpty());
    engine::Object::DestroyImmediate(first->gameObject());
    // The shared list still holds 500 from the first controller, but arming goes by the list in
    // the record, and this record has none. The step is therefore armed, and the done check
    // refuses it only when its event fires.
    Controller* c = Restore(std::string_view(R"({"linearStepID":5})"));
    EXPECT_THAT(Controller::CompletedNonLinearSteps(), ElementsAre(500));
    ASSERT_EQ(Controller::ArmedTriggers().size(), 1u);
    EXPECT_EQ(trigger->Subscribed("OnEvent"), 1u);
    // Armed, but done: its event starts nothing.
    trigger->Fire("OnEvent");
    EXPECT_EQ(c->currentNonlinearTutorialStep(), nullptr);
}

TEST_F(TutorialRecordTest, ANewPlayerStartsWithAnEmptyCompletedList) {
    Controller* first = Restore(std::string_view(R"({"linearStepID":1,"completedLinearSteps":[500,501]})"));
    engine::Object::DestroyImmediate(first->gameObject());
    // A blank record empties the shared list, whereas a readable record without a list leaves it
    // alone. Otherwise the new player would inherit 500 and 501.
    Controller* c = Restore(std::string_view(""));
    EXPECT_THAT(Controller::CompletedNonLinearSteps(), IsEmpty());
    EXPECT_EQ(Capture(c), R"({"linearStepID":0,"completedLinearSteps":[]})");
}

TEST_F(TutorialRecordTest, MisnumberedOrMissingLinearStepsAreReportedWhenTheControllerIsMade) {
    // Index 1 now holds id 7 and index 3 holds no step. Both are logged while the controller is
    // being made, before any restore.
    linear[1]->id = 7;
    linear.push_back(nullptr);
    Controller* c = MakeController(linear, {}, false);
    EXPECT_TRUE(log.contains("[Tutorial] Linear step L1 has id 7 at index 1: a restore resumes by index"));
    EXPECT_TRUE(log.contains("[Tutorial] No linear step at index 3"));
    // A restore on the missing step runs nothing.
    c->RecreateCloudState(std::string_view(R"({"linearStepID":3})"));
    EXPECT_EQ(c->currentTutorialStep(), nullptr);
    EXPECT_EQ(Capture(c), R"({"linearStepID":3,"completedLinearSteps":[]})");
}

}  // namespace
}  // namespace tutorialtest
