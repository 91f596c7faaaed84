#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeTimeProvider.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputHook.h"
#include "framework/time/Timer.h"
#include "framework/time/TimerController.h"
#include "framework/time/TimerPool.h"
#include "framework/time/UnifiedTime.h"
#include "framework/time/UnifiedTimeController.h"

using namespace engine;
using namespace tolvanne;
using frameworktest::FakeTimeProvider;

namespace {

// Everything a timer reports, in order.
struct Trace {
    std::vector<std::string> events;
    Timer::UpdateCallback update(const std::string& who) {
        return [this, who](float r) {
            events.push_back(who + " update " + std::to_string(static_cast<int>(r * 100)));
        };
    }
    Timer::EndCallback end(const std::string& who) {
        return [this, who] { events.push_back(who + " end"); };
    }
    Timer::ResumeCallback resume(const std::string& who) {
        return [this, who](int s) { events.push_back(who + " resume " + std::to_string(s)); };
    }
};

class TimerTest : public ::testing::Test {
protected:
    Engine e;
    FakeTimeProvider* provider = GameObject::Create("Login")->AddComponent<FakeTimeProvider>();
    TimerController* controller = nullptr;
    Trace trace;

    void SetUp() override {
        e.clock().setUtcSeconds(1'700'000'000);
        UnifiedTimeController::Initialize(provider);
        GameObject* obj = GameObject::Create("Timers");
        auto* time = obj->AddComponent<UnifiedTime>();
        controller = obj->AddComponent<TimerController>();
        controller->time = time;
        e.RunFrame(0.25);  // the controller has started
    }
    // Frames of 0.25 s: a timer of 1 s counts 0.75, 0.5, 0.25, 0.
    void Frames(int n) { e.RunFrames(n, 0.25); }
    // Away for the given seconds: the device clock moves, no frames run.
    void AwayFor(double seconds) {
        e.SetApplicationPaused(true);
        e.clock().shiftDeviceClock(seconds);
        e.SetApplicationPaused(false);
    }
    using Events = std::vector<std::string>;
};

TEST_F(TimerTest, RunsFromTheNextUpdateOnScaledTimeAndEndsOnce) {
    auto t = Timer::Initialize(1.0f, trace.update("a"), trace.end("a"));
    EXPECT_TRUE(controller->ActiveTimers().empty());
    EXPECT_FLOAT_EQ(t->RemainingTime(), 1.0f);
    Frames(2);
    EXPECT_EQ(trace.events, (Events{"a update 75", "a update 50"}));
    Time::setTimeScale(0);
    Frames(3);
    EXPECT_FLOAT_EQ(t->RemainingTime(), 0.5f);
    Time::setTimeScale(2);  // 0.5 s a frame
    Frames(1);
    EXPECT_EQ(trace.events, (Events{"a update 75", "a update 50", "a update 50", "a update 50", "a update 50",
                                    "a update 0", "a end"}));
    // Stays listed until the next update, but is not ticked again.
    EXPECT_EQ(controller->ActiveTimers().size(), 1u);
    Frames(3);
    EXPECT_TRUE(controller->ActiveTimers().empty());
    EXPECT_EQ(trace.events.size(), 7u);
}

TEST_F(TimerTest, NonPositiveDurationTicksOnceAndEnds) {
    Timer::Initialize(0.0f, trace.update("zero"), trace.end("zero"));
    Timer::Initialize(-2.0f, trace.update("neg"), trace.end("neg"));
    Frames(3);
    EXPECT_EQ(trace.events, (Events{"zero update -25", "zero end", "neg update -225", "neg end"}));
}

TEST_F(TimerTest, StoppedBeforeItsFirstUpdateNeverRuns) {
    auto t = Timer::Initialize(1.0f, trace.update("a"), trace.end("a"), trace.resume("a"));
    t->StopTimer();
    t->StopTimer();
    Frames(6);
    AwayFor(100);
    EXPECT_TRUE(trace.events.empty());
    EXPECT_TRUE(controller->ActiveTimers().empty());

    // Stopping an active timer twice removes it once; its callbacks are not called.
    auto u = Timer::Initialize(1.0f, trace.update("u"), trace.end("u"));
    auto w = Timer::Initialize(10.0f);
    Frames(1);
    u->StopTimer();
    u->StopTimer();
    Frames(5);
    EXPECT_EQ(trace.events, (Events{"u update 75"}));
    ASSERT_EQ(controller->ActiveTimers().size(), 1u);
    EXPECT_EQ(controller->ActiveTimers()[0], w);
}

TEST_F(TimerTest, AddingTwiceChangesNothingAndLogsNothing) {
    LogCapture log;
    auto t = Timer::Initialize(5.0f);
    EXPECT_EQ(log.messages(), (std::vector<std::string>{"[TIMER SYSTEM] Adding new timer",
                                                        "[TIMER SYSTEM] active timers count: 0"}));
    controller->AddTimer(t);  // waiting
    Frames(1);
    controller->AddTimer(t);  // active
    EXPECT_EQ(log.messages().size(), 2u);
    Frames(1);
    EXPECT_EQ(controller->ActiveTimers().size(), 1u);
    EXPECT_FLOAT_EQ(t->RemainingTime(), 4.5f);

    auto second = Timer::Initialize(5.0f);
    EXPECT_TRUE(log.contains("[TIMER SYSTEM] active timers count: 1"));
}

TEST_F(TimerTest, PausedTimerKeepsItsTimeThroughFramesAndAbsences) {
    auto t = Timer::Initialize(2.0f, trace.update("p"), trace.end("p"), nullptr);
    Frames(1);
    t->setIsPaused(true);
    Frames(10);
    AwayFor(3600);
    AwayFor(60);
    EXPECT_FLOAT_EQ(t->RemainingTime(), 1.75f);
    t->setIsPaused(false);
    Frames(1);
    EXPECT_FLOAT_EQ(t->RemainingTime(), 1.5f);
    EXPECT_EQ(trace.events, (Events{"p update 175", "p update 150"}));
}

TEST_F(TimerTest, ResumeHandsOverTheWholeSecondsAway) {
    auto plain = Timer::Initialize(10.0f, trace.update("plain"), trace.end("plain"));
    auto own = Timer::Initialize(10.0f, trace.update("own"), trace.end("own"), trace.resume("own"));
    auto longer = Timer::Initialize(7200.0f, trace.update("long"), nullptr);
    Frames(1);
    trace.events.clear();
    LogCapture log;
    // The clock stands at .5 s past the pause stamp's second; 3600 s later is still 3600 whole seconds.
    AwayFor(3600);
    // One catch-up tick: 9.75 - 3600 = -3590.25; the resume callback replaces the tick.
    EXPECT_EQ(trace.events,
              (Events{"plain update -359025", "plain end", "own resume 3600", "long update 359975"}));
    EXPECT_FLOAT_EQ(own->RemainingTime(), 9.75f);
    EXPECT_TRUE(log.contains("Game paused at 1700000000"));
    EXPECT_TRUE(log.contains("[TIMER CONTROLLER] Game unpaused, elapsed time: 3600"));
    EXPECT_EQ(controller->PauseTime(), 1'700'000'000);
}

TEST_F(TimerTest, ResumeWithoutAKnownPauseTimeIsIgnored) {
    auto t = Timer::Initialize(10.0f, trace.update("t"), trace.end("t"), nullptr);
    Frames(1);
    trace.events.clear();
    LogCapture log;

    // A resume that no pause preceded (the developer resume key alone).
    controller->OnApplicationPause(false);
    // A pause taken before the time provider existed: its stamp is 0.
    auto* early = GameObject::Create("Early")->AddComponent<TimerController>();
    early->time = nullptr;
    Frames(1);
    Object::DestroyImmediate(provider->gameObject());
    e.SetApplicationPaused(true);
    auto* login = GameObject::Create("Login2")->AddComponent<FakeTimeProvider>();
    UnifiedTimeController::Initialize(login);
    e.SetApplicationPaused(false);

    EXPECT_FALSE(log.contains("elapsed time"));
    EXPECT_EQ(log.count(LogType::Warning), 2u);
    EXPECT_EQ(early->PauseTime(), 0);

    // Each resume uses its own pause once.
    Frames(1);
    auto fresh = Timer::Initialize(100.0f, trace.update("f"), nullptr);
    Frames(1);
    trace.events.clear();
    AwayFor(30);
    early->OnApplicationPause(false);
    EXPECT_EQ(trace.events, (Events{"f update 6975"}));
}

TEST_F(TimerTest, TimerThatRanOutIsNotEndedAgainByAResume) {
    Timer::Initialize(0.25f, trace.update("t"), trace.end("t"));
    Frames(1);
    EXPECT_EQ(trace.events, (Events{"t update 0", "t end"}));
    AwayFor(50);  // before the next update removes it
    Frames(1);
    EXPECT_EQ(trace.events, (Events{"t update 0", "t end"}));
}

TEST_F(TimerTest, CallbacksStartAndStopTimersThroughTheWaitingLists) {
    std::shared_ptr<Timer> second, third;
    int secondTicks = 0;
    auto first = Timer::Initialize(0.25f, nullptr, [&] {
        second->StopTimer();  // still ticked in this pass
        third = Timer::Initialize(1.0f, trace.update("third"));
    });
    second = Timer::Initialize(5.0f, [&](float) { ++secondTicks; });
    Frames(1);
    EXPECT_EQ(secondTicks, 1);
    EXPECT_TRUE(trace.events.empty());  // third waits for the next update
    Frames(1);
    EXPECT_EQ(secondTicks, 1);
    EXPECT_EQ(trace.events, (Events{"third update 75"}));
    ASSERT_EQ(controller->ActiveTimers().size(), 1u);
    EXPECT_EQ(controller->ActiveTimers()[0], third);
}

TEST_F(TimerTest, UpdateCallbackMayExtendTheTimer) {
    std::weak_ptr<Timer> self;
    int extended = 0;
    auto t = Timer::Initialize(
        0.25f,
        [&](float r) {
            if (r <= 0 && extended++ == 0) self.lock()->ReInit(0.5f);
        },
        trace.end("t"));
    self = t;
    Frames(1);
    EXPECT_TRUE(trace.events.empty());
    Frames(2);
    EXPECT_EQ(trace.events, (Events{"t end"}));
}

TEST_F(TimerTest, NewControllerTakesThePlaceAndRemovesTheEarlierObject) {
    Ref<GameObject> earlier(controller->gameObject());
    auto* next = GameObject::Create("Timers2")->AddComponent<TimerController>();
    EXPECT_EQ(TimerController::Instance(), next);
    Frames(1);
    EXPECT_FALSE(earlier);
    Timer::Initialize(0.25f, nullptr, trace.end("t"));
    Frames(2);
    EXPECT_EQ(trace.events, (Events{"t end"}));
}

class TimerKeysTest : public TimerTest {
protected:
    void SetUp() override {
        Input::Reset();
        InstallInput(e);
        TimerTest::SetUp();
    }
    void TearDown() override { Input::Reset(); }
    // Down for one frame; the release lands in the next one.
    void Press(KeyCode key) {
        Input::FeedKeyDown(key);
        Input::FeedKeyUp(key);
        Frames(1);
    }
};

TEST_F(TimerKeysTest, PauseAndResumeKeysStopGameTimeAndCatchUp) {
    auto t = Timer::Initialize(100.0f, trace.update("t"), nullptr);
    Frames(1);
    trace.events.clear();
    LogCapture log;
    Press(KeyCode::P);  // ticked first in that frame, then paused
    EXPECT_EQ(Time::timeScale(), 0.f);
    EXPECT_TRUE(log.contains("Game paused at 1700000000"));
    Frames(4);
    e.clock().shiftDeviceClock(20);
    Press(KeyCode::Semicolon);
    EXPECT_EQ(Time::timeScale(), 1.f);
    // Real time ran on through the five paused frames: 1.25 s, plus 20 s, from 0.75 s into the second.
    EXPECT_TRUE(log.contains("[TIMER CONTROLLER] Game unpaused, elapsed time: 22"));
    // 99.75 - 0.25 in the P frame, no game time while paused (the ';' frame ticks before its key),
    // then 22 s at once.
    EXPECT_EQ(trace.events, (Events{"t update 9950", "t update 9950", "t update 9950", "t update 9950",
                                    "t update 9950", "t update 9950", "t update 7750"}));
    // A second resume key has no pause to measure from.
    Frames(1);
    Press(KeyCode::Semicolon);
    EXPECT_EQ(log.count(LogType::Warning), 1u);
}

TEST_F(TimerKeysTest, OnlyTheFirstKeyOfAFrameCounts) {
    LogCapture log;
    Input::FeedKeyDown(KeyCode::T);
    Input::FeedKeyDown(KeyCode::P);
    Frames(1);
    EXPECT_EQ(Time::timeScale(), 0.f);
    Time::setTimeScale(1);
    Frames(2);
    EXPECT_TRUE(controller->ActiveTimers().empty());
    EXPECT_FALSE(log.contains("[TEST TIMER]"));
}

TEST_F(TimerKeysTest, TestTimerCountsDownAndRestarts) {
    LogCapture log;
    Press(KeyCode::T);
    Frames(1);
    EXPECT_TRUE(log.contains("[TEST TIMER] Timer# 0 remaining time = 9.75"));
    Frames(39);
    EXPECT_TRUE(log.contains("[TEST TIMER] Timer# 0 remaining time = 0"));
    EXPECT_TRUE(log.contains("[TEST TIMER] Timer finished"));
    Frames(1);  // the next one starts, numbered by the active timers then (the ended one is still listed)
    EXPECT_TRUE(log.contains("[TEST TIMER] Timer# 1 remaining time = 9.75"));
    ASSERT_EQ(controller->ActiveTimers().size(), 1u);

    // Away longer than it has left: stopped, and one shortened by the overshoot starts.
    log.clear();
    AwayFor(12);  // 9.75 left: 10 + 9.75 - 12 = 7.75
    EXPECT_TRUE(log.contains("[TEST TIMER] Resuming timer on unpause, elapsed time = 12"));
    Frames(1);
    EXPECT_TRUE(log.contains("[TEST TIMER] Timer# 1 remaining time = 7.5"));
    // Away for less: ticked by the time away.
    log.clear();
    AwayFor(3);
    Frames(1);
    EXPECT_TRUE(log.contains("[TEST TIMER] Timer# 1 remaining time = 4.5"));
    EXPECT_TRUE(log.contains("[TEST TIMER] Timer# 1 remaining time = 4.25"));
}

TEST(TimerWithoutController, StartingLogsAndNeverRuns) {
    Engine e;
    LogCapture log;
    int calls = 0;
    auto t = Timer::Initialize(0.1f, [&](float) { ++calls; });
    ASSERT_TRUE(t);
    t->StopTimer();
    e.RunFrames(5, 0.25);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(log.count(LogType::Error), 1u);
}

TEST(TimerPool, OldestFirstThenFresh) {
    TimerPool pool(2);
    EXPECT_EQ(pool.Count(), 2u);
    auto a = pool.GetTimerFromPool();
    auto b = pool.GetTimerFromPool();
    auto c = pool.GetTimerFromPool();  // empty: a new one
    EXPECT_TRUE(a && b && c);
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.Count(), 0u);
    pool.PutTimerBackToPool(b);
    pool.PutTimerBackToPool(a);
    EXPECT_EQ(pool.GetTimerFromPool(), b);
    EXPECT_EQ(TimerPool(-1).Count(), 0u);

    // Starts take from the shared pool for good.
    Engine e;
    const auto before = Timer::pool().Count();
    EXPECT_LE(before, 32u);
    Timer::Initialize(1.0f);
    if (before > 0) {
        EXPECT_EQ(Timer::pool().Count(), before - 1);
    }
}

}  // namespace
