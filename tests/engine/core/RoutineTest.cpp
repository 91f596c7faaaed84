// Waiting routines: when each wait resumes, nesting, handles, stopping and failure.
#include <algorithm>
#include <stdexcept>
#include <utility>

#include "engine/CoreTestSupport.h"

using namespace engine;
using coretest::CoreTest;
using coretest::Probe;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

class RoutineTest : public CoreTest {
public:
    // Drops what creating the probe recorded, so that expected traces begin with what the test
    // itself causes.
    RoutineTest() : host(MakeProbe("host")) { TakeTrace(); }

    // Marks the frame in which a routine step ran.
    void Mark(const std::string& what) { trace.push_back(what + "@" + std::to_string(Time::frameCount())); }

    // The routine marks only, without the host's callbacks.
    coretest::Trace Marks() const {
        // Mark() puts an '@' into its entries and callback entries such as "host.Update" have
        // none, so that character alone tells them apart.
        coretest::Trace out;
        for (auto& l : trace)
            if (l.find('@') != std::string::npos) out.push_back(l);
        return out;
    }

    // Runs frames until the routine's handle stops running; answers the frames it took.
    int FramesUntilDone(const RoutineHandle& h, int limit = 1000) {
        // Gives 0 for a routine that ended inside its start call. One that never ends gives the
        // limit, so a test fails on the number and does not hang.
        int n = 0;
        while (h.running() && n < limit) {
            Frame();
            ++n;
        }
        return n;
    }

    Probe* host;
};

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCall) {
    auto r = [this]() -> Routine {
        Mark("first");
        co_await Wait::NextFrame();
        Mark("second");
    };
    RoutineHandle h = host->StartRoutine(r());
    EXPECT_THAT(trace, ElementsAre("first@0"));
    EXPECT_TRUE(h);
    EXPECT_TRUE(h.running());
    Frame();
    EXPECT_THAT(Marks(), ElementsAre("first@0", "second@1"));
    EXPECT_FALSE(h.running());
    EXPECT_EQ(engine_.routineCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatNeverWaitsEndsInsideTheStartCall) {
    auto r = [this]() -> Routine {
        Mark("only");
        co_return;
    };
    RoutineHandle h = host->StartRoutine(r());
    EXPECT_FALSE(h.running());
    EXPECT_THAT(trace, ElementsAre("only@0"));
}

TEST_F(RoutineTest, NextFrameResumesAfterUpdatesAndBeforeLateUpdates) {
    bool started = false;
    host->onUpdate = [&] {
        if (started) return;
        started = true;
        // The lambda is a temporary that is gone at the end of this statement, while the coroutine
        // lives on to frame 3. A capture would be stored in that lambda and dangle after the first
        // wait; a parameter is copied into the coroutine, hence the fixture passed as t.
        host->StartRoutine([](RoutineTest* t) -> Routine {
            t->Mark("step");
            co_await Wait::NextFrame();
            t->Mark("step");
            co_await Wait::NextFrame();
            t->Mark("step");
        }(this));
    };
    Frame(3);
    // The first wait begins inside the Update of frame 1, ahead of the point where waiting
    // routines resume, yet it must not be met until frame 2.
    EXPECT_THAT(trace, ElementsAre("host.Start", "host.Update", "step@1", "host.LateUpdate", "host.Update",
                                   "step@2", "host.LateUpdate", "host.Update", "step@3", "host.LateUpdate"));
}

TEST_F(RoutineTest, SecondsResumeOnTheFirstFrameTheSummedDeltaReachesTheWait) {
    struct Case {
        double wait;
        int frames;  // frames after the one in which the wait began, at 60 fps
    };
    // A frame adds 1/60 s: 0.05 s takes 3 frames, and 0.02 s, being 1.2 frames, is rounded up to
    // 2. A wait of 0 still costs one frame. Float literals can widen to doubles slightly above the
    // decimal value, 0.1f to about 0.1000000015, and must still end on frame 6, not 7.
    const Case cases[] = {{0.05, 3},  {0.05f, 3},  {0.1f, 6},     {0.5, 30}, {1.0, 60},
                          {0.3f, 18}, {2.5f, 150}, {1.0 / 60, 1}, {0.02, 2}, {0.0, 1}};
    for (const Case& k : cases) {
        auto r = [](double s) -> Routine { co_await Wait::Seconds(s); };
        Frame();
        const RoutineHandle h = host->StartRoutine(r(k.wait));
        EXPECT_EQ(FramesUntilDone(h), k.frames) << k.wait;
    }
}

TEST_F(RoutineTest, SecondsFollowTheTimeScaleAndNeverResumeAtZero) {
    auto r = [this]() -> Routine {
        co_await Wait::Seconds(0.1);
        Mark("done");
    };
    Time::setTimeScale(0.5f);
    Frame();  // the scale applies from the next frame's delta
    // At half scale a frame adds 1/120 s, so 0.1 s takes 12 frames, not 6.
    EXPECT_EQ(FramesUntilDone(host->StartRoutine(r())), 12);

    Time::setTimeScale(0);
    Frame();
    const RoutineHandle h = host->StartRoutine(r());
    const double stoppedAt = Time::timeAsDouble();
    // Ten seconds' worth of frames, far beyond the 0.1 s asked for, yet none adds to the wait.
    // That the full 6 frames are still due afterwards shows it was neither advanced nor lost.
    Frame(600);
    EXPECT_TRUE(h.running());
    EXPECT_EQ(Time::timeAsDouble(), stoppedAt);
    Time::setTimeScale(1);
    EXPECT_EQ(FramesUntilDone(h), 6);
}

TEST_F(RoutineTest, RealtimeWaitsCountRealSecondsWhateverTheTimeScale) {
    struct Case {
        double wait;
        float scale;
        int frames;
    };
    // The scales differ but the count is the wait times 60: at scale 2 a wait of 0.5 s takes 30
    // frames, where a scaled wait would take 15, and at scale 0 the waits end although game time
    // stands still.
    const Case cases[] = {{0.05, 1, 3}, {0.05f, 0, 3}, {1.0, 0, 60}, {0.5f, 2, 30}};
    for (const Case& k : cases) {
        Time::setTimeScale(k.scale);
        Frame();
        auto r = [](double s) -> Routine { co_await Wait::Realtime(s); };
        EXPECT_EQ(FramesUntilDone(host->StartRoutine(r(k.wait))), k.frames)
            << k.wait << " at scale " << k.scale;
    }
}

TEST_F(RoutineTest, EndOfFrameResumesAfterDrawingInTheSameFrame) {
    engine_.AddFrameHook(FramePhase::Draw, [this] { trace.push_back("draw"); });
    auto r = [this]() -> Routine {
        co_await Wait::EndOfFrame();
        Mark("eof");
        co_await Wait::EndOfFrame();  // asked during the pass: the next frame's
        Mark("eof");
        // Resumes in frame 3 before LateUpdate, so the wait that follows is asked for ahead of the
        // drawing and is met in that same frame, giving eof@3.
        co_await Wait::NextFrame();
        co_await Wait::EndOfFrame();
        Mark("eof");
    };
    bool started = false;
    host->onUpdate = [&] {
        if (!std::exchange(started, true)) host->StartRoutine(r());
    };
    Frame(3);
    EXPECT_THAT(trace, ElementsAre("host.Start", "host.Update", "host.LateUpdate", "draw", "eof@1",
                                   "host.Update", "host.LateUpdate", "draw", "eof@2", "host.Update",
                                   "host.LateUpdate", "draw", "eof@3"));
}

TEST_F(RoutineTest, UntilAndWhileCheckTheirConditionEachFrame) {
    int counter = 0;
    host->onUpdate = [&] { ++counter; };
    auto until = [&]() -> Routine {
        co_await Wait::Until([&] { return true; });  // already true: no wait at all
        Mark("until-ready");
        co_await Wait::Until([&] { return counter >= 3; });
        Mark("until");
    };
    auto whilst = [&]() -> Routine {
        // Update raises the counter to 2 in frame 2 and to 3 in frame 3, so this routine goes on
        // first although it was started last.
        co_await Wait::While([&] { return counter < 2; });
        Mark("while");
    };
    host->StartRoutine(until());
    host->StartRoutine(whilst());
    Frame(5);
    // Conditions are read after the frame's updates.
    EXPECT_THAT(Marks(), ElementsAre("until-ready@0", "while@2", "until@3"));
}

TEST_F(RoutineTest, ParentWaitsForANestedRoutineAndGoesOnInTheFrameItEnds) {
    auto child = [this](int frames) -> Routine {
        Mark("child-start");
        // With 2 the child starts in frame 0 and ends in frame 2. With 0 the loop is skipped and
        // nothing is waited for, so every mark after the first falls in frame 2.
        for (int i = 0; i < frames; ++i) co_await Wait::NextFrame();
        Mark("child-end");
    };
    auto parent = [&]() -> Routine {
        co_await child(2);
        Mark("parent");
        co_await child(0);  // ends in its first step: no wait
        Mark("parent-again");
    };
    host->StartRoutine(parent());
    Frame(3);
    EXPECT_THAT(Marks(), ElementsAre("child-start@0", "child-end@2", "parent@2", "child-start@2",
                                     "child-end@2", "parent-again@2"));
}

TEST_F(RoutineTest, RoutineWaitsForAnotherByHandle) {
    // The awaited routine runs on another object, so the wait must work across components. Its
    // 0.05 s end in frame 3, and the waiter goes on in that frame.
    auto* other = MakeProbe("other");
    auto slow = [this]() -> Routine {
        co_await Wait::Seconds(0.05);
        Mark("slow");
    };
    const RoutineHandle slowHandle = other->StartRoutine(slow());
    auto waiter = [&]() -> Routine {
        co_await slowHandle;
        Mark("waiter");
        co_await slowHandle;  // already over: goes straight on
        Mark("again");
    };
    host->StartRoutine(waiter());
    Frame(4);
    EXPECT_THAT(Marks(), ElementsAre("slow@3", "waiter@3", "again@3"));
}

TEST_F(RoutineTest, StoppingByHandleEndsTheRoutineAndWakesItsWaiters) {
    auto forever = [this]() -> Routine {
        for (;;) {
            Mark("tick");
            co_await Wait::NextFrame();
        }
    };
    const RoutineHandle h = host->StartRoutine(forever());
    auto waiter = [&]() -> Routine {
        co_await h;
        Mark("woken");
    };
    host->StartRoutine(waiter());
    Frame();
    // The call comes between two frames, with the count still at 1. The mark "woken@1" thus shows
    // that the waiter resumes before the next frame begins.
    host->StopRoutine(h);
    EXPECT_FALSE(h.running());
    Frame(2);
    EXPECT_THAT(Marks(), ElementsAre("tick@0", "tick@1", "woken@1"));
    host->StopRoutine(h);  // stopping again does nothing
    host->StopRoutine({});
}

TEST_F(RoutineTest, RoutineStoppedFromInsideItselfEndsAtItsNextWait) {
    auto r = [this]() -> Routine {
        Mark("a");
        // The routine is in the middle of a step, so the stop takes hold only at the co_await
        // below. That is reached in the same first step, which is why h has stopped by the time
        // StartRoutine returns.
        host->StopAllRoutines();
        Mark("b");  // runs: stopping takes effect at the next wait
        co_await Wait::NextFrame();
        Mark("never");
    };
    const RoutineHandle h = host->StartRoutine(r());
    EXPECT_FALSE(h.running());
    Frame(2);
    EXPECT_THAT(trace, ElementsAre("a@0", "b@0", "host.Start", "host.Update", "host.LateUpdate",
                                   "host.Update", "host.LateUpdate"));
    EXPECT_EQ(engine_.routineCount(), 0u);
}

TEST_F(RoutineTest, RoutineStopsWhenItsObjectGoesAwayButNotWhenOnlyDisabled) {
    struct Case {
        const char* name;
        std::function<void(Probe*)> act;
        bool keepsRunning;
        int ticks;  // after two more frames; a deferred destroy lets the frame it was asked in finish
    };
    // The start call and the first frame make 2 ticks. A routine left alone adds two more for 4, a
    // deactivation or DestroyImmediate holds it at 2, and a deferred Destroy lets one more frame
    // through for 3.
    const Case cases[] = {
        {"component disabled", [](Probe* p) { p->setEnabled(false); }, true, 4},
        {"object deactivated", [](Probe* p) { p->gameObject()->SetActive(false); }, false, 2},
        {"parent deactivated", [](Probe* p) { p->gameObject()->parent()->SetActive(false); }, false, 2},
        {"object destroyed", [](Probe* p) { Object::Destroy(p->gameObject()); }, false, 3},
        {"component destroyed", [](Probe* p) { Object::Destroy(p); }, false, 3},
        {"object destroyed at once", [](Probe* p) { Object::DestroyImmediate(p->gameObject()); }, false, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto* parent = GameObject::Create("parent");
        auto* p = MakeProbe("p", parent);
        int ticks = 0;
        auto r = [&]() -> Routine {
            for (;;) {
                ++ticks;
                co_await Wait::NextFrame();
            }
        };
        const RoutineHandle h = p->StartRoutine(r());
        // In the destroyed cases p dangles after the frames below, so later access goes through
        // this handle, which then reads null.
        const Ref<Probe> pRef = p;
        Frame();
        k.act(p);
        Frame(2);
        EXPECT_EQ(h.running(), k.keepsRunning);
        EXPECT_EQ(ticks, k.ticks);
        // Reactivating does not bring a stopped routine back.
        parent->SetActive(true);
        if (pRef) pRef->gameObject()->SetActive(true);
        Frame();
        EXPECT_EQ(ticks, k.ticks + (k.keepsRunning ? 1 : 0));
        host->StopRoutine(h);
        // The destroy is deferred; the frame after it completes it while ticks and r, which the
        // routine refers to, still exist.
        Object::Destroy(parent);
        Frame();
    }
}

TEST_F(RoutineTest, DeactivationStopsOnlyTheRoutinesOfThatObjectsComponents) {
    auto* other = MakeProbe("other");
    // Sits on the same object as host, so deactivating that object must stop its routine too,
    // while other is on a separate object and keeps running.
    auto* sibling = AddProbe(host->gameObject(), "sibling");
    auto forever = []() -> Routine {
        for (;;) co_await Wait::NextFrame();
    };
    auto brief = []() -> Routine { co_await Wait::NextFrame(); };
    const RoutineHandle ended = host->StartRoutine(brief());
    Frame(2);
    EXPECT_FALSE(ended.running());
    // Started after one of the host's routines has ended: still found and stopped.
    const RoutineHandle mine = host->StartRoutine(forever());
    const RoutineHandle siblings = sibling->StartRoutine(forever());
    const RoutineHandle theirs = other->StartRoutine(forever());
    Frame();
    host->gameObject()->SetActive(false);
    EXPECT_FALSE(mine.running());
    EXPECT_FALSE(siblings.running());
    EXPECT_TRUE(theirs.running());
    host->gameObject()->SetActive(true);
    const RoutineHandle again = host->StartRoutine(forever());
    Object::DestroyImmediate(host);
    EXPECT_FALSE(again.running());
    EXPECT_TRUE(theirs.running());
}

TEST_F(RoutineTest, RoutineMayDestroyOrDeactivateItsOwnObject) {
    struct Case {
        const char* name;
        std::function<void(GameObject*)> act;
    };
    const Case cases[] = {
        {"Destroy", [](GameObject* g) { Object::Destroy(g); }},
        {"DestroyImmediate", [](GameObject* g) { Object::DestroyImmediate(g); }},
        {"SetActive(false)", [](GameObject* g) { g->SetActive(false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        TakeTrace();
        auto* p = MakeProbe("p");
        auto r = [&](Probe* self) -> Routine {
            co_await Wait::NextFrame();
            k.act(self->gameObject());
            Mark("after");  // the rest of this step still runs
            co_await Wait::NextFrame();
            Mark("never");
        };
        const RoutineHandle h = p->StartRoutine(r(p));
        Frame(3);
        EXPECT_FALSE(h.running());
        // The marked step runs in the first of the three frames, two before the current count:
        // started at count 0 it marks after@1, and the count is then 3.
        EXPECT_THAT(Marks(), ElementsAre("after@" + std::to_string(Time::frameCount() - 2)));
    }
}

TEST_F(RoutineTest, ParentStoppedDuringItsChildsFirstStepDoesNotGoOn) {
    auto child = [this]() -> Routine {
        // The child runs inside the parent's own first step, so this stops both before either has
        // finished. The child still reaches its end, and awaiting a finished child needs no wait;
        // the parent must nevertheless stop there and not flow on into its next line.
        host->gameObject()->SetActive(false);
        Mark("child");
        co_return;
    };
    auto parent = [&]() -> Routine {
        co_await child();
        Mark("parent-after-child");
    };
    const RoutineHandle h = host->StartRoutine(parent());
    EXPECT_FALSE(h.running());
    EXPECT_THAT(trace, ElementsAre("host.OnDisable", "child@0"));
    EXPECT_EQ(engine_.routineCount(), 0u);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectLogsAnErrorAndDoesNothing) {
    host->gameObject()->SetActive(false);
    bool ran = false;
    auto r = [&]() -> Routine {
        ran = true;
        co_return;
    };
    // Calling r() only builds the routine without entering its body, and StartRoutine refuses
    // before the first step, so ran stays false.
    const RoutineHandle h = host->StartRoutine(r());
    EXPECT_FALSE(h);
    EXPECT_FALSE(h.running());
    EXPECT_FALSE(ran);
    EXPECT_EQ(log_.count(LogType::Error), 1u);
    EXPECT_TRUE(log_.contains("'host' is inactive"));
    EXPECT_EQ(engine_.routineCount(), 0u);
}

TEST_F(RoutineTest, ExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    auto bad = [this]() -> Routine {
        co_await Wait::NextFrame();
        throw std::runtime_error("routine failed");
        Mark("never");
    };
    auto good = [this]() -> Routine {
        co_await Wait::NextFrame();
        co_await Wait::NextFrame();
        Mark("good");
    };
    auto badFirst = []() -> Routine {
        throw std::logic_error("first step failed");
        // Not reached, but it makes the lambda a coroutine. Without it the exception would leave
        // badFirst() itself, before StartRoutine was called, and reach the test.
        co_return;
    };
    const RoutineHandle b = host->StartRoutine(bad());
    host->StartRoutine(good());
    EXPECT_FALSE(host->StartRoutine(badFirst()).running());
    Frame(3);
    EXPECT_FALSE(b.running());
    EXPECT_TRUE(log_.contains("routine failed"));
    EXPECT_TRUE(log_.contains("first step failed"));
    EXPECT_EQ(log_.count(LogType::Exception), 2u);
    EXPECT_EQ(Only("Update").size(), 3u);
    EXPECT_NE(std::find(trace.begin(), trace.end(), "good@2"), trace.end());
    EXPECT_EQ(engine_.routineCount(), 0u);
}

TEST_F(RoutineTest, ExceptionInAWaitConditionIsLoggedOnceAndEndsTheRoutine) {
    int checks = 0;
    auto r = [&]() -> Routine {
        co_await Wait::Until([&]() -> bool {
            // The first check is made in the start call and answers false; the second, in frame 1,
            // throws. Four frames remain, and the single log entry shows that the condition is not
            // asked again.
            if (++checks > 1) throw std::runtime_error("condition failed");
            return false;
        });
        Mark("never");
    };
    const RoutineHandle h = host->StartRoutine(r());
    Frame(5);
    EXPECT_FALSE(h.running());
    EXPECT_EQ(log_.count(LogType::Exception), 1u);
    EXPECT_TRUE(log_.contains("condition failed"));
    EXPECT_THAT(Marks(), IsEmpty());
}

TEST_F(RoutineTest, RoutineStartedFromOnDestroyDoesNotOutliveItsComponent) {
    auto wait = []() -> Routine {
        for (;;) co_await Wait::NextFrame();
    };
    auto* p = MakeProbe("p");
    // Starts an endless routine while its component is already going away; the count of 0 below
    // shows that it is not left waiting.
    p->onDestroy = [&] { p->StartRoutine(wait()); };
    Object::Destroy(p->gameObject());
    Frame(2);
    EXPECT_EQ(engine_.routineCount(), 0u);
    // At shutdown there is no next frame to notice: the engine still ends it (LeakSanitizer).
    host->onDestroy = [&] { host->StartRoutine(wait()); };
    // Shuts down inside the test, while the local lambda that the callback refers to still exists.
    engine_.Shutdown();
    EXPECT_EQ(engine_.routineCount(), 0u);
}

TEST_F(RoutineTest, ManyRoutinesOnOneComponentAllResumeEachFrame) {
    int steps = 0;
    auto r = [&]() -> Routine {
        for (int i = 0; i < 3; ++i) {
            co_await Wait::NextFrame();
            ++steps;
        }
    };
    for (int i = 0; i < 50; ++i) host->StartRoutine(r());
    Frame(5);
    // Each of the 50 routines adds 3. They all end in frame 3, so none may be skipped while others
    // finish in the same pass.
    EXPECT_EQ(steps, 150);
    EXPECT_EQ(engine_.routineCount(), 0u);
}

}  // namespace
