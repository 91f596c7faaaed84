/*
 * Plays animations through a real engine instance and checks the values, events and bookkeeping
 * they leave behind. A test builds its data from units and stages, hands it to the controller,
 * lets the engine run a chosen number of fixed frames, then reads the transform or image and the
 * recorded events. The table of running animations is static and outlives a test, so the fixture
 * empties it on both sides. Time passes only when a test runs frames, so an assertion made
 * straight after a call sees what that call did by itself.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Image.h"
#include "framework/presentation/animation/AnimationController.h"
#include "framework/presentation/animation/AnimationExtensions.h"
#include "framework/presentation/animation/AnimationProxy.h"

using namespace tolvanne;
using engine::Vector3;

namespace {

// The engine is declared before the log capture and is a member, so it exists before the
// constructor body creates objects and is still alive while the destructor body clears the table.
// The two raw pointers own nothing.
class ScriptableAnimationTest : public ::testing::Test {
protected:
    // The table is emptied before the new controller is added, so entries of an earlier test
    // cannot be counted in this one. One frame is run at the end, so the test body starts with a
    // controller that has already been through a frame.
    ScriptableAnimationTest() {
        engine::Debug::SetEchoToStderr(false);
        AnimationController::runningAnimations().clear();
        controller = engine::GameObject::Create("Animations")->AddComponent<AnimationController>();
        target = engine::GameObject::Create("Target")->transform();
        e.RunFrame(kDt);
    }
    ~ScriptableAnimationTest() override { AnimationController::runningAnimations().clear(); }

    static constexpr double kDt = 1.0 / 64;  // exact in binary: waits end on whole frames
    // Rounds to the nearest whole frame, so odd lengths are slightly off: 0.55 s is 35.2 frames
    // and runs 35, or 0.546875 s. Choose margins in a test with that in mind.
    void Seconds(double s) { e.RunFrames(static_cast<int>(s / kDt + 0.5), kDt); }
    float Now() const { return engine::Time::time(); }

    // Builds a unit that moves the fixture's target along x, with y and z held at 0. Tests that
    // need another target overwrite transformTarget on the returned copy.
    AnimationUnit Move(float from, float to, float duration, float delay = 0) const {
        AnimationUnit u;
        u.animationTarget = AnimationTarget::LocalPosition;
        u.transformTarget = target;
        u.fromVector3 = {from, 0, 0};
        u.toVector3 = {to, 0, 0};
        u.duration = duration;
        u.delay = delay;
        return u;
    }
    // The loops argument repeats the stage inside one pass; the number of passes stays at the
    // data's default, and the tests count on that being one. Delays also stay at their defaults.
    static AnimationData OneStage(std::vector<AnimationUnit> units, int loops = 1) {
        AnimationStage stage;
        stage.loopCount = loops;
        stage.units = std::move(units);
        AnimationData data;
        data.stages = {stage};
        return data;
    }
    float X() const { return target->localPosition().x; }

    engine::Engine e;
    AnimationController* controller = nullptr;
    engine::Transform* target = nullptr;
    engine::LogCapture log;
};

// One pass gives A+ A- twice and then E+ E-, six events. Two passes make twelve, and the started
// and ended events around them make the fourteen in the expected trace.
TEST_F(ScriptableAnimationTest, PassesStagesAndRepetitionsRaiseTheirEventsInOrder) {
    std::vector<std::string> trace;
    AnimationData data;
    data.outerLoopCount = 2;
    AnimationStage twice;
    twice.loopCount = 2;
    twice.units = {Move(0, 1, 0.2f)};
    twice.onAnimationStageStarted.Add([&] { trace.push_back("A+"); });
    twice.onAnimationStageEnded.Add([&] { trace.push_back("A-"); });
    AnimationStage skipped;
    skipped.loopCount = 0;
    // Longer than the 3 s the test runs. If the delay of a stage with no repetitions were waited
    // for, the ended event would be missing from the trace.
    skipped.stageDelay = 5;
    skipped.onAnimationStageStarted.Add([&] { trace.push_back("skipped"); });
    AnimationStage empty;  // no units: it takes no time
    empty.onAnimationStageStarted.Add([&] { trace.push_back("E+"); });
    empty.onAnimationStageEnded.Add([&] { trace.push_back("E-"); });
    // The list copies the stages, so their units and listeners have to be set before this line.
    data.stages = {twice, skipped, empty};
    data.onAnimationStarted.Add([&] { trace.push_back("started"); });
    data.onAnimationEnded.Add([&] { trace.push_back("ended"); });

    AnimationRoutinePtr routine = AnimationController::Play(data);
    ASSERT_TRUE(routine);
    EXPECT_TRUE(routine->isPlaying);
    // Checked before any frame runs: Play itself must enter the routine in the table, under its
    // own ID.
    EXPECT_EQ(AnimationController::runningAnimations().count(routine->ID()), 1u);
    Seconds(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"started", "A+", "A-", "A+", "A-", "E+", "E-", "A+", "A-",
                                               "A+", "A-", "E+", "E-", "ended"}));
    EXPECT_FALSE(routine->isPlaying);
    EXPECT_EQ(routine->elapsedOuterLoopCount, 2);
    EXPECT_TRUE(AnimationController::runningAnimations().empty());
    EXPECT_FLOAT_EQ(X(), 1);
}

TEST_F(ScriptableAnimationTest, NoPassStartsAndEndsAtOnceAndEachDelayIsWaitedWhereItBelongs) {
    std::vector<std::string> trace;
    AnimationData none = OneStage({Move(0, 1, 1)});
    none.outerLoopCount = 0;
    none.onAnimationStarted.Add([&] { trace.push_back("started"); });
    none.onAnimationEnded.Add([&] { trace.push_back("ended"); });
    none.stages[0].onAnimationStageStarted.Add([&] { trace.push_back("stage"); });
    AnimationController::Play(none);
    // No frame has run since Play, so both events must be raised inside the call, and the stage
    // must not start at all.
    EXPECT_EQ(trace, (std::vector<std::string>{"started", "ended"}));

    // Start delay once, pass delay before every pass, stage delay before every repetition.
    std::vector<std::pair<std::string, float>> at;
    AnimationData data = OneStage({Move(0, 1, 0.5f)}, 2);
    data.outerLoopCount = 2;
    data.startDelay = 0.5f;
    data.outerLoopDelay = 0.5f;
    data.stages[0].stageDelay = 0.25f;
    const float t0 = Now();
    data.onAnimationStarted.Add([&] { at.emplace_back("started", Now() - t0); });
    data.stages[0].onAnimationStageStarted.Add([&] { at.emplace_back("+", Now() - t0); });
    data.stages[0].onAnimationStageEnded.Add([&] { at.emplace_back("-", Now() - t0); });
    data.onAnimationEnded.Add([&] { at.emplace_back("ended", Now() - t0); });
    AnimationController::Play(data);
    Seconds(7);
    // Started comes at the start delay, 0.5. The first pass adds 0.5 of pass delay and 0.25 of
    // stage delay, giving 1.25; the unit's 0.5 gives 1.75. The second repetition waits only the
    // stage delay, so it starts at 2.0 and ends at 2.5. The next pass waits both delays again: 2.5
    // + 0.75 = 3.25. Nothing is waited after the last repetition, so ended shares its time, 4.5.
    const std::vector<std::pair<std::string, float>> expected = {
        {"started", 0.5f}, {"+", 1.25f}, {"-", 1.75f}, {"+", 2.0f}, {"-", 2.5f},
        {"+", 3.25f},      {"-", 3.75f}, {"+", 4.0f},  {"-", 4.5f}, {"ended", 4.5f}};
    // Has to be an ASSERT: the loop below indexes both lists with the same counter.
    ASSERT_EQ(at.size(), expected.size());
    for (std::size_t i = 0; i < at.size(); ++i) {
        EXPECT_EQ(at[i].first, expected[i].first) << i;
        // A wait may end up to two frames late, about 0.031 s. That is far below the shortest
        // delay of 0.25 s, so a delay left out or waited twice still fails.
        EXPECT_NEAR(at[i].second, expected[i].second, 2 * kDt + 1e-4) << i;
    }
}

// The first unit takes 1 s and the second 0.5 s of delay plus 2 s of movement, so the repetition
// must last 2.5 s: neither the sum of both nor the length of the first.
TEST_F(ScriptableAnimationTest, UnitsRunSideBySideAndTheRepetitionLastsTheLongestOne) {
    engine::Transform* other = engine::GameObject::Create("Other")->transform();
    AnimationUnit second = Move(0, 4, 2, 0.5f);
    second.transformTarget = other;
    AnimationData data = OneStage({Move(0, 2, 1), second});
    // Starts at a time that cannot occur, so the check on it also fails when the event never
    // comes.
    float ended = -1;
    const float t0 = Now();
    data.onAnimationEnded.Add([&] { ended = Now() - t0; });
    AnimationController::Play(data);
    Seconds(0.5);
    EXPECT_NEAR(X(), 1, 0.05f);
    // The other unit moves 4 in 2 s, or 0.03125 a frame, so the limit allows one step after the
    // delay but not two.
    EXPECT_LT(other->localPosition().x, 0.05f);  // just out of its delay
    Seconds(0.6);
    // About 1.09 s have passed: the first unit is done and must hold its end while the second is
    // still moving.
    EXPECT_FLOAT_EQ(X(), 2);
    EXPECT_GT(other->localPosition().x, 0);
    Seconds(2);
    EXPECT_NEAR(ended, 2.5f, 2 * kDt + 1e-4);
    EXPECT_FLOAT_EQ(other->localPosition().x, 4);
}

// The curve's value scales the way from start to end and is not clamped to 1: the middle key of
// 1.5 puts x at 15 on a move from 0 to 10. The 80 frames last 1.25 s, enough to go past the end of
// the 1 s unit.
TEST_F(ScriptableAnimationTest, AnOvershootingCurveDrivesPastTheEndAndTheLastStepSetsTheCurvesEnd) {
    AnimationUnit unit = Move(0, 10, 1);
    unit.curve = std::make_shared<engine::AnimationCurve>(
        engine::AnimationCurve{{0, 0, 3, 3}, {0.5f, 1.5f, 0, 0}, {1, 1, -1, -1}});
    AnimationController::Play(OneStage({unit}));
    float highest = 0;
    for (int i = 0; i < 80; ++i) {
        e.RunFrame(kDt);
        highest = std::max(highest, X());
    }
    EXPECT_GT(highest, 14);
    EXPECT_FLOAT_EQ(X(), 10);
}

TEST_F(ScriptableAnimationTest, StartFromCurrentValueTakesThePropertyAsItStands) {
    target->setLocalScale({0.5f, 0.5f, 0.5f});
    AnimationUnit unit;
    unit.animationTarget = AnimationTarget::LocalScale;
    unit.transformTarget = target;
    unit.startFromCurrentValue = true;
    unit.fromVector3 = {0, 0, 0};
    unit.toVector3 = {1, 1, 1};
    unit.duration = 1;
    AnimationController::Play(OneStage({unit}));
    // Sampled before each frame, so the first sample shows what Play alone did. If fromVector3
    // were applied even for an instant there, the scale would drop to 0 and the lowest value would
    // catch it.
    float lowest = 1;
    for (int i = 0; i < 80; ++i) {
        lowest = std::min(lowest, target->localScale().x);
        e.RunFrame(kDt);
    }
    EXPECT_GE(lowest, 0.5f);
    EXPECT_EQ(target->localScale(), Vector3::one());
}

// Changes to the data's listeners after Play must not reach the running animation: the removed
// listener is still called and the added one is not. Callers can therefore reuse and edit their
// data while it plays.
TEST_F(ScriptableAnimationTest, APlayTakesTheListenersOfItsMomentOnly) {
    AnimationData data = OneStage({Move(0, 1, 0.2f)});
    int kept = 0, late = 0;
    const engine::ListenerToken removedLater = data.onAnimationEnded.Add([&] { ++kept; });
    AnimationController::Play(data);
    data.onAnimationEnded.Add([&] { ++late; });
    data.onAnimationEnded.Remove(removedLater);
    Seconds(1);
    EXPECT_EQ(kept, 1);
    EXPECT_EQ(late, 0);
}

TEST_F(ScriptableAnimationTest, StopLeavesThePropertyUnregistersAndRestartPlaysAgain) {
    AnimationData data = OneStage({Move(0, 10, 1)});
    int ended = 0, started = 0;
    data.onAnimationEnded.Add([&] { ++ended; });
    data.onAnimationStarted.Add([&] { ++started; });
    AnimationRoutinePtr routine = AnimationController::Play(data);
    Seconds(0.5);
    routine->Stop();
    const float stoppedAt = X();
    // Half of a 1 s move to 10 is about 5; the wide limits only make sure the stop fell in the
    // middle of the movement.
    EXPECT_GT(stoppedAt, 3);
    EXPECT_LT(stoppedAt, 7);
    EXPECT_FALSE(routine->isPlaying);
    // A stopped animation leaves the table; it grew with every stop before.
    EXPECT_TRUE(AnimationController::runningAnimations().empty());
    Seconds(1);
    EXPECT_FLOAT_EQ(X(), stoppedAt);
    // Stopping is not ending. A full second after the stop, the value has not moved and the ended
    // event has not been raised.
    EXPECT_EQ(ended, 0);
    // No frame runs between Play and Stop, so each round has to enter and leave the table by these
    // two calls alone.
    for (int i = 0; i < 50; ++i) AnimationController::Play(data)->Stop();
    EXPECT_TRUE(AnimationController::runningAnimations().empty());

    EXPECT_EQ(AnimationController::Restart(routine), routine);
    EXPECT_EQ(AnimationController::runningAnimations().count(routine->ID()), 1u);
    // One from the first Play, fifty from the loop and one from Restart. With no start delay the
    // event is raised during the call, so even the animations stopped at once are counted.
    EXPECT_EQ(started, 52);
    Seconds(1.5);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(X(), 10);
    // The stopped run never completed a pass, so the count comes from the restarted run alone.
    EXPECT_EQ(routine->elapsedOuterLoopCount, 1);
    EXPECT_TRUE(AnimationController::runningAnimations().empty());
    routine->Stop();  // no longer registered: nothing
    EXPECT_EQ(AnimationController::Restart(nullptr), nullptr);
    EXPECT_TRUE(log.contains("[Animation] Attempting to play null animation!"));
}

// Pausing does not freeze every clock. The start delay and the unit's progress stand still, while
// the unit's own delay runs on, which is why the test pauses once in each phase.
TEST_F(ScriptableAnimationTest, PauseHoldsDelaysAndUnitsButNotUnitDelaysOrTheRepetitionLength) {
    AnimationData data = OneStage({Move(0, 10, 1, 0.5f)});
    data.startDelay = 0.5f;
    AnimationRoutinePtr routine = AnimationController::Play(data);
    routine->Pause();
    EXPECT_TRUE(routine->IsPaused());
    Seconds(1);
    EXPECT_FLOAT_EQ(X(), 0);  // the start delay waits
    routine->Unpause();
    // 35 frames: 32 use up the start delay and about three go into the unit's delay of 0.5 s, so
    // the pause below falls inside that delay.
    Seconds(0.55);  // start delay over, the unit's delay has begun
    routine->Pause();
    Seconds(1);  // the unit delay ran out, its progress does not move
    // One frame of this move is 10 / 64, or about 0.16. The margin leaves room for a few steps
    // around the pause, yet a unit that ran on for the rest of the second would be far beyond it.
    EXPECT_NEAR(X(), 0, 0.6f);
    const float held = X();
    Seconds(0.5);
    EXPECT_FLOAT_EQ(X(), held);
    routine->Unpause();
    // Unit delay and duration add up to 1.5 s, and about 1.55 s have gone by since the start delay
    // ended, pause included. The unit still has to travel its whole way to 10.
    Seconds(1.5);
    EXPECT_FLOAT_EQ(X(), 10);
}

// Resetting writes start values without playing. The plain unit goes from 5 to its fromVector3 of
// 3, while the one that starts from the current value stays at 7 and ignores its own 3. No routine
// may be entered in the table.
TEST_F(ScriptableAnimationTest, ResetPutsEveryUnitAtItsStartValue) {
    engine::Transform* current = engine::GameObject::Create("Current")->transform();
    current->setLocalPosition({7, 0, 0});
    AnimationUnit keeps = Move(3, 9, 1);
    keeps.transformTarget = current;
    keeps.startFromCurrentValue = true;
    target->setLocalPosition({5, 0, 0});
    AnimationData data = OneStage({Move(3, 9, 1), keeps});
    AnimationController::ResetToAnimationStartValues(&data);
    EXPECT_FLOAT_EQ(X(), 3);
    EXPECT_FLOAT_EQ(current->localPosition().x, 7);
    EXPECT_TRUE(AnimationController::runningAnimations().empty());
}

// One stage holds three units that cannot play normally. None of them may keep the animation from
// ending, and each has its own expected trace in the log.
TEST_F(ScriptableAnimationTest, MissingReferencesAndBadDurationsLogAndGoOn) {
    AnimationUnit noTarget = Move(0, 1, 0.2f);
    noTarget.transformTarget = nullptr;
    AnimationUnit curveTransform;
    curveTransform.animationTarget = AnimationTarget::PositionCurveTransform;
    curveTransform.transformTarget = target;
    curveTransform.duration = 0.2f;
    // Shares its target with the curve unit, so x at 6 in the end also shows that the curve unit
    // left no other position behind.
    AnimationUnit instant = Move(0, 6, 0);
    int ended = 0;
    AnimationData data = OneStage({noTarget, curveTransform, instant});
    data.onAnimationEnded.Add([&] { ++ended; });
    AnimationController::Play(data);
    Seconds(0.5);
    EXPECT_EQ(ended, 1);
    EXPECT_FLOAT_EQ(X(), 6);  // a unit without duration jumps to its end
    EXPECT_TRUE(log.contains("[Animation] Unit duration is 0 or less, please check settings!"));
    EXPECT_TRUE(
        log.contains("[AnimationController] Animation entry of type 'LocalPosition' has incorrect params!"));
    // Unlike the unit without a target, the curve unit lacking its references is passed over
    // without its type being named in the log.
    EXPECT_FALSE(log.contains("PositionCurveTransform"));
    EXPECT_EQ(AnimationController::Play(nullptr), nullptr);
    EXPECT_TRUE(log.contains("[Animation] Attempting to play null animation!"));
}

TEST_F(ScriptableAnimationTest, AnImageFillStartsFromTheImagesOwnFill) {
    auto* image = engine::GameObject::Create("Bar")->AddComponent<engine::Image>();
    image->setFillAmount(0.6f);
    AnimationUnit fill;
    fill.animationTarget = AnimationTarget::ImageFill;
    fill.imageToFillTarget = image;
    fill.startFromCurrentValue = true;
    fill.toFloat = 1;
    fill.duration = 1;
    AnimationData data = OneStage({fill});
    AnimationController::ResetToAnimationStartValues(&data);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.6f);
    AnimationController::Play(data);
    // Right after Play the bar must not fall below 0.6, which it would if the unit began at its
    // fromFloat instead of the image's fill.
    EXPECT_GE(image->fillAmount(), 0.6f);
    e.RunFrame(kDt);
    EXPECT_GT(image->fillAmount(), 0.6f);
    Seconds(1.2);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1);
}

// Without a wait of at least a frame per repetition, Play would never return here. Ten frames give
// ten repetitions, or eleven if one is already done inside Play. The single warning covers them
// all.
TEST_F(ScriptableAnimationTest, AnEndlessStageWithoutTimeWaitsAFramePerRepetitionAndWarnsOnce) {
    AnimationData data = OneStage({}, -1);
    int repetitions = 0;
    data.stages[0].onAnimationStageEnded.Add([&] { ++repetitions; });
    AnimationRoutinePtr routine = AnimationController::Play(data);
    e.RunFrames(10, kDt);
    EXPECT_GE(repetitions, 10);
    EXPECT_LE(repetitions, 11);
    EXPECT_EQ(log.count(engine::LogType::Warning), 1u);
    routine->Stop();
}

// An endless loop (a pass delay, then up and down) repeats in place: each pass takes the same
// frames and values as the first, and no repetition starts a routine beside the animation's own.
TEST_F(ScriptableAnimationTest, AnEndlessLoopRepeatsOnItsOwnRoutineWithTheSameFramesEveryPass) {
    AnimationStage up;
    // Eight frames for a distance of 1, so each frame moves x by exactly 1/8 and the values can be
    // compared frame by frame.
    up.units = {Move(0, 1, 8 * kDt)};
    AnimationStage down;
    down.units = {Move(1, 0, 8 * kDt)};
    AnimationData data;
    data.outerLoopCount = -1;
    data.outerLoopDelay = 4 * kDt;
    data.stages = {up, down};
    // Captured by reference and used as the loop counter below, so the listeners record the number
    // of the frame being run.
    int frame = 0;
    std::vector<int> upStarts, downEnds;
    data.stages[0].onAnimationStageStarted.Add([&] { upStarts.push_back(frame); });
    data.stages[1].onAnimationStageEnded.Add([&] { downEnds.push_back(frame); });
    const std::size_t routinesBefore = e.routineCount();
    AnimationRoutinePtr routine = AnimationController::Play(data);

    // One pass from the frame its first stage starts: the pass ends on the frame after each
    // stage's last step, which sets the stage's end again, then the pass delay holds it.
    const std::vector<float> pass = {1 / 8.f, 2 / 8.f, 3 / 8.f, 4 / 8.f, 5 / 8.f, 6 / 8.f, 7 / 8.f,
                                     1,       1,       6 / 8.f, 5 / 8.f, 4 / 8.f, 3 / 8.f, 2 / 8.f,
                                     1 / 8.f, 0,       0,       0,       0,       0};
    // A pass has 20 frames: two stages of 8 and a delay of 4. On its ninth frame the end of the
    // first stage sets x to 1 again, which is why 7/8 never shows on the way down.
    constexpr int kPasses = 4;
    std::vector<float> xs;
    for (frame = 1; frame <= 4 + kPasses * static_cast<int>(pass.size()); ++frame) {
        e.RunFrame(kDt);
        xs.push_back(X());
        EXPECT_EQ(e.routineCount(), routinesBefore + 1) << "frame " << frame;
    }
    // xs[0] belongs to frame 1 and the first pass starts on frame 4, after its delay, hence the
    // offset of 3.
    for (int p = 0; p < kPasses; ++p)
        for (std::size_t k = 0; k < pass.size(); ++k)
            EXPECT_FLOAT_EQ(xs[3 + p * pass.size() + k], pass[k]) << "pass " << p << ", frame " << k;
    // The loop runs 4 + 4 * 20 = 84 frames, so its last frame also sees the fifth pass begin.
    EXPECT_EQ(upStarts, (std::vector<int>{4, 24, 44, 64, 84}));
    EXPECT_EQ(downEnds, (std::vector<int>{20, 40, 60, 80}));
    routine->Stop();
    // Read without running a frame: Stop must remove the routine at once.
    EXPECT_EQ(e.routineCount(), routinesBefore);
}

TEST_F(ScriptableAnimationTest, DampedScalingStepsUntilCloseThenSnapsAndCallsBack) {
    target->setLocalScale({0.98f, 0.98f, 0.98f});  // 0.0012 away, squared: one damped step first
    int done = 0;
    // The limit is compared with the squared distance: 3 * 0.02 * 0.02 = 0.0012 is still above
    // 0.001. The first damped step is taken inside the call, before any frame; the next frame
    // finds the scale close enough and snaps it to the target.
    AnimationExtensions::ScaleAnimated(controller, target, Vector3::one(), 0.001f, [&] { ++done; });
    EXPECT_GT(target->localScale().x, 0.98f);
    EXPECT_LT(target->localScale().x, 1.0f);
    EXPECT_EQ(done, 0);
    e.RunFrame(kDt);
    EXPECT_EQ(target->localScale(), Vector3::one());
    EXPECT_EQ(done, 1);
    // More frames after the snap make sure the callback is not repeated.
    e.RunFrames(3, kDt);
    EXPECT_EQ(done, 1);
}

TEST_F(ScriptableAnimationTest, ALaterControllerTakesOverAndThroughTheProxyPlaysOnIt) {
    // A Ref turns false when its object is destroyed, which a raw pointer cannot show. From the
    // takeover on, the fixture's controller pointer must not be used.
    const engine::Ref<AnimationController> earlier = controller;
    auto* later = engine::GameObject::Create("Later")->AddComponent<AnimationController>();
    auto* proxy = later->gameObject()->AddComponent<AnimationProxy>();
    e.RunFrame(kDt);
    EXPECT_EQ(AnimationController::instance.get(), later);
    EXPECT_FALSE(earlier);
    AnimationRoutinePtr routine = proxy->Play(OneStage({Move(0, 1, 0.2f)}));
    ASSERT_TRUE(routine);
    Seconds(0.5);
    EXPECT_FLOAT_EQ(X(), 1);
}

}  // namespace
