// The engine host: its object, frame events and drain, routines with callbacks and timed calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "ServiceCoreTestSupport.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/diag/Debug.h"
#include "services/core/host/EngineHostService.h"
#include "services/core/host/ThreadUtility.h"

using Palvorn::Action;
using Palvorn::MakeAction;
using Palvorn::Orvane::EngineHostService;
using Palvorn::Utilities::ThreadUtility;
using ::testing::ElementsAre;

namespace {

const char* const kCannotCancel = "Could not find delegate. Impossible to cancel invokation.";

class EngineHostServiceTest : public ::testing::Test {
protected:
    // Callbacks left in the process-wide queue by an earlier test are run before the host exists,
    // so they can't reach this test's listeners. The two logs are cleared last, which keeps
    // messages from the setup out of the counts.
    EngineHostServiceTest() {
        engine::Debug::SetEchoToStderr(false);
        ThreadUtility::SetMainThreadId();
        ThreadUtility::InvokeAwaitingCallbacks();
        host = std::make_unique<EngineHostService>();
        static_cast<Palvorn::ICoreServiceBase&>(*host).Initialize();
        log.clear();
        captured.Clear();
    }
    // Destroys the host while engine_ still exists and before the echo is switched on again.
    ~EngineHostServiceTest() override {
        host.reset();
        engine::Debug::SetEchoToStderr(true);
    }

    void Frame(double dt = 1.0 / 60.0) { engine_.RunFrame(dt); }
    // The join means that the worker has handed fn over before the test goes on, and that the
    // captured reference outlives the thread.
    void QueueFromWorker(std::function<void()> fn) {
        std::thread([&] { ThreadUtility::ExecuteOnMainThread(fn); }).join();
    }
    void Deinitialize() { static_cast<Palvorn::ICoreServiceBase&>(*host).Deinitialize(); }

    engine::LogCapture log;
    servicecoretest::CapturedLog captured;
    engine::Engine engine_;
    std::unique_ptr<EngineHostService> host;
    std::vector<std::string> order;
};

TEST_F(EngineHostServiceTest, InitializeMakesOnePersistentHostObject) {
    ASSERT_NE(host->behaviour(), nullptr);
    engine::GameObject* object = host->behaviour()->gameObject();
    EXPECT_EQ(object->name(), "EngineHost");
    EXPECT_EQ(object->scene(), engine_.scenes().dontDestroyOnLoadScene());
    Deinitialize();
    EXPECT_EQ(host->behaviour(), nullptr);
    // The lookup follows a whole frame, so the test does not demand that the object vanish during
    // Deinitialize itself, only that behaviour() is null at once.
    Frame();
    EXPECT_EQ(engine::GameObject::Find("EngineHost"), nullptr);
}

TEST_F(EngineHostServiceTest, CreatingTheServiceDrainsTheQueueOnce) {
    QueueFromWorker([&] { order.push_back("queued before"); });
    // Construction alone drains the queue: neither Initialize nor a frame runs before the check.
    EngineHostService second;
    EXPECT_THAT(order, ElementsAre("queued before"));
}

TEST_F(EngineHostServiceTest, WorkerCallbacksRunInTheNextFrameAfterItsUpdateHandlers) {
    host->AddUpdateListener([&] { order.push_back("update"); });
    host->AddLateUpdateListener([&] { order.push_back("late"); });
    QueueFromWorker([&] { order.push_back("queued"); });
    // Nothing has run yet although the worker has finished, which shows that the callback waits
    // for the frame rather than running on the worker.
    EXPECT_TRUE(order.empty());
    Frame();
    EXPECT_THAT(order, ElementsAre("update", "queued", "late"));
}

TEST_F(EngineHostServiceTest, ApplicationEventsAreForwardedAndListenersCanBeRemoved) {
    host->AddApplicationPauseListener([&](bool p) { order.push_back(p ? "paused" : "resumed"); });
    host->AddApplicationFocusListener([&](bool f) { order.push_back(f ? "focus" : "blur"); });
    host->AddApplicationQuitListener([&] { order.push_back("quit"); });
    const engine::ListenerToken update = host->AddUpdateListener([&] { order.push_back("update"); });
    Frame();
    // Two frames run but the expected list holds a single "update", so the removal takes effect
    // for the second one.
    host->RemoveUpdateListener(update);
    Frame();
    engine_.SetApplicationPaused(true);
    engine_.SetApplicationPaused(false);
    engine_.SetApplicationFocus(false);
    engine_.Shutdown();
    EXPECT_THAT(order, ElementsAre("update", "paused", "resumed", "blur", "quit"));
}

// The exception must stay inside the frame: it is logged, and the drain that follows the update
// handlers still happens.
TEST_F(EngineHostServiceTest, AFailingUpdateHandlerIsLoggedAndTheQueueIsStillDrained) {
    host->AddUpdateListener([] { throw std::runtime_error("handler broke"); });
    QueueFromWorker([&] { order.push_back("queued"); });
    Frame();
    EXPECT_THAT(order, ElementsAre("queued"));
    EXPECT_TRUE(log.contains("handler broke"));
}

// Timed calls: frames of a fixed length until the call happens, or never.
struct TimedCase {
    const char* name;
    bool realtime;
    double timeScale;
    float wait;
    int frames;  // -1: never (within 200 frames)
};

// GoogleTest finds this function by argument lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const TimedCase& c, std::ostream* os) {
    *os << c.name;
}

class TimedCallTest : public EngineHostServiceTest, public ::testing::WithParamInterface<TimedCase> {};

// Counts the frames after the scheduling frame until the callback runs. At half speed each frame
// adds 0.25 * 0.5 = 0.125 scaled seconds, so a wait of 1 second ends in frame 8; in real time it
// ends in frame 4 whatever the scale.
TEST_P(TimedCallTest, FiresOnceTheSummedFrameDurationsReachTheWait) {
    const TimedCase& c = GetParam();
    engine_.mutableTime().timeScale = c.timeScale;
    Frame(0.25);  // the frame the call is made in
    int calls = 0;
    int firedAfter = -1;
    int frame = 0;
    const Action cb = MakeAction([&] {
        ++calls;
        // The callback runs inside Frame, before the loop increments frame, so this records the
        // number of the frame that fired it. It stays -1 when nothing fires.
        firedAfter = frame;
    });
    if (c.realtime)
        host->InvokeAfterRealtime(cb, c.wait);
    else
        host->InvokeAfter(cb, c.wait);
    for (frame = 1; frame <= 200 && calls == 0; ++frame) Frame(0.25);
    EXPECT_EQ(firedAfter, c.frames);
    EXPECT_LE(calls, 1);
}

// The steps 0.25 and 0.125 are exact in binary, so the sums reach 1.0 without rounding and the
// frame counts are sharp. A wait of zero still takes one frame, and it ends even while scaled time
// stands still.
INSTANTIATE_TEST_SUITE_P(Clocks, TimedCallTest,
                         ::testing::Values(TimedCase{"ScaledOneSecond", false, 1.0, 1.0f, 4},
                                           TimedCase{"ScaledAtHalfSpeed", false, 0.5, 1.0f, 8},
                                           TimedCase{"ScaledNeverFiresWhileTimeIsStopped", false, 0.0, 1.0f,
                                                     -1},
                                           TimedCase{"RealtimeFiresWhileTimeIsStopped", true, 0.0, 1.0f, 4},
                                           TimedCase{"RealtimeAtDoubleSpeed", true, 2.0, 1.0f, 4},
                                           TimedCase{"ZeroSecondsIsTheNextFrame", false, 1.0, 0.0f, 1},
                                           TimedCase{"ZeroSecondsWhileStopped", false, 0.0, 0.0f, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineHostServiceTest, SchedulingACallbackTwiceRunsItTwiceAndACancelStopsOnlyTheSecond) {
    int calls = 0;
    const Action cb = MakeAction([&] { ++calls; });
    host->InvokeAfter(cb, 0.1f);
    host->InvokeAfter(cb, 0.2f);
    // 30 frames of 1/60 second make half a second, well past both waits.
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(calls, 2);

    calls = 0;
    host->InvokeAfter(cb, 0.1f);
    host->InvokeAfter(cb, 0.2f);
    host->CancelInvokeAfter(cb);
    for (int i = 0; i < 30; ++i) Frame();
    // One cancel removes one of the two registrations of the same action, not both, and finding it
    // produces no warning.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(captured.contains(kCannotCancel));
}

// Covers both ways a call can be absent: the first action has already fired, the second was never
// scheduled. Each cancel adds one warning and neither throws.
TEST_F(EngineHostServiceTest, CancellingACallThatIsNotPendingOnlyWarns) {
    int calls = 0;
    const Action cb = MakeAction([&] { ++calls; });
    host->InvokeAfter(cb, 0.0f);
    Frame();
    ASSERT_EQ(calls, 1);
    host->CancelInvokeAfter(cb);
    host->CancelInvokeAfter(MakeAction([] {}));
    EXPECT_EQ(captured.count(Palvorn::FilteredLogger::Severity::Warning), 2u);
    EXPECT_TRUE(captured.contains(kCannotCancel));
}

// The handle passed to the callback equals the one StartRoutine returned, so a caller can match
// the two. It is still empty after the first frame because the routine waits for two.
TEST_F(EngineHostServiceTest, ARoutineWithACallbackReportsItsOwnHandleOnceItEnds) {
    engine::RoutineHandle reported;
    auto twoFrames = []() -> engine::Routine {
        co_await engine::Wait::NextFrame();
        co_await engine::Wait::NextFrame();
    };
    const engine::RoutineHandle h =
        host->StartRoutine(twoFrames(), [&](engine::RoutineHandle r) { reported = r; });
    ASSERT_TRUE(h);
    Frame();
    EXPECT_FALSE(reported);
    Frame();
    EXPECT_EQ(reported, h);
    EXPECT_FALSE(h.running());
}

TEST_F(EngineHostServiceTest, StoppingARoutineWithACallbackStopsBothAndNeverCallsBack) {
    bool calledBack = false;
    bool innerFinished = false;
    // A coroutine lambda reads its captures from the lambda object, so slow is a named local that
    // outlives the routine; a temporary would leave dangling references.
    auto slow = [&]() -> engine::Routine {
        co_await engine::Wait::Seconds(1);
        innerFinished = true;
    };
    const engine::RoutineHandle h =
        host->StartRoutine(slow(), [&](engine::RoutineHandle) { calledBack = true; });
    Frame();
    host->StopRoutine(h);
    EXPECT_FALSE(h.running());
    // 120 frames make two seconds, twice the routine's wait, so a routine that survived the stop
    // would have finished by now.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_FALSE(calledBack);
    EXPECT_FALSE(innerFinished);
    // A count of zero shows that neither the routine nor anything started to report its end is
    // left in the engine.
    EXPECT_EQ(engine_.routineCount(), 0u);
}

TEST_F(EngineHostServiceTest, AfterDeinitializeNothingPendingRunsAndNothingStarts) {
    int calls = 0;
    const Action cb = MakeAction([&] { ++calls; });
    host->InvokeAfter(cb, 0.1f);
    Deinitialize();
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(calls, 0);
    // After Deinitialize a cancel is silent, unlike the warning an initialized host gives for a
    // call that is not pending.
    host->CancelInvokeAfter(cb);
    EXPECT_FALSE(captured.contains(kCannotCancel));

    auto routine = []() -> engine::Routine { co_await engine::Wait::NextFrame(); };
    // A host without its object refuses new work by returning empty handles and tokens, so callers
    // can test the result instead of catching an exception.
    EXPECT_FALSE(host->StartRoutine(routine()));
    EXPECT_FALSE(host->StartRoutine(routine(), [](engine::RoutineHandle) {}));
    EXPECT_FALSE(host->AddUpdateListener([] {}));
}

}  // namespace
