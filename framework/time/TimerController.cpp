/*
 * Keeps the list of running timers and drives them from Update and from the pause and resume
 * calls. AddTimer and RemoveTimer only fill waiting lists, which Update applies before it ticks. A
 * pause stores a timestamp, and the matching resume turns the difference into whole seconds for
 * each active timer that is not waiting for removal. Both the application's pause and the
 * developer keys go through PauseTimers and ResumeTimers.
 */
#include "framework/time/TimerController.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Input.h"
#include "engine/text/Format.h"

namespace tolvanne {

namespace {
template <class V>
bool Has(const V& list, const Timer* t) {
    return std::any_of(list.begin(), list.end(), [t](const auto& p) { return p.get() == t; });
}
// Removes the first match and keeps the order of the rest. The result tells Update whether it must
// look in the other list as well.
template <class V>
bool Erase(V& list, const Timer* t) {
    const auto it = std::find_if(list.begin(), list.end(), [t](const auto& p) { return p.get() == t; });
    if (it == list.end()) return false;
    list.erase(it);
    return true;
}
}  // namespace

void TimerController::Awake() {
    activeTimers.reserve(8);
    timersToAdd.reserve(8);
    timersToRemove.reserve(8);
    // The newest controller wins: an earlier one is destroyed together with its whole object, and
    // its timers are not carried over.
    TimerController* earlier = instance.get();
    if (earlier && earlier != this) engine::Object::Destroy(earlier->gameObject());
    instance.reset(this);
}

void TimerController::AddTimer(const std::shared_ptr<Timer>& timer) {
    // A timer listed twice would be ticked twice per frame and run down at double speed, so both
    // lists are searched.
    if (!timer || Has(activeTimers, timer.get()) || Has(timersToAdd, timer.get())) return;
    engine::Debug::Log("[TIMER SYSTEM] Adding new timer");
    timersToAdd.push_back(timer);
    engine::Debug::Log("[TIMER SYSTEM] active timers count: " + std::to_string(activeTimers.size()));
}

void TimerController::RemoveTimer(const std::shared_ptr<Timer>& timer) {
    // The same timer may be queued more than once; the second erase in Update then finds nothing.
    if (timer) timersToRemove.push_back(timer);
}

void TimerController::Update() {
    // Removals go first and also search the waiting list, so a timer started and then stopped
    // between two updates is dropped without a single tick.
    for (const auto& t : timersToRemove)
        if (!Erase(activeTimers, t.get())) Erase(timersToAdd, t.get());
    timersToRemove.clear();

    for (const auto& t : timersToAdd)
        if (!Has(activeTimers, t.get())) activeTimers.push_back(t);
    timersToAdd.clear();

    const float dt = engine::Time::deltaTime();
    for (std::size_t i = 0; i < activeTimers.size(); ++i) {
        const std::shared_ptr<Timer> t = activeTimers[i];  // held: a callback may drop the caller's handle
        t->Tick(dt);
    }

    using engine::Input;
    using engine::KeyCode;
    // Keys are read after the ticks, so a timer started with T gets its first tick in the next
    // update.
    if (Input::GetKeyDown(KeyCode::P)) {
        engine::Time::setTimeScale(0);
        PauseTimers();
    } else if (Input::GetKeyDown(KeyCode::Semicolon)) {
        engine::Time::setTimeScale(1);
        ResumeTimers();
    } else if (Input::GetKeyDown(KeyCode::T)) {
        Test(testTimeDuration);
    }
}

void TimerController::Test(float timerDuration) {
    // Only a label for the log. Timers still waiting to be added are not counted, so two test
    // timers can share a number.
    const int number = static_cast<int>(activeTimers.size());
    // The callbacks can run after this controller is gone, so they test this reference before they
    // restart the test.
    const engine::Ref<TimerController> self(this);
    // The resume step needs its own timer; a weak hold keeps the timer free of a cycle.
    auto timer = std::make_shared<std::weak_ptr<Timer>>();
    *timer = Timer::Initialize(
        timerDuration,
        [number](float remaining) {
            engine::Debug::Log(
                engine::text::Format("[TEST TIMER] Timer# {0} remaining time = {1}", number, remaining));
        },
        [self] {
            engine::Debug::Log("[TEST TIMER] Timer finished");
            if (self) self->Test(testTimeDuration);
        },
        [self, timer](int elapsed) {
            engine::Debug::Log(
                engine::text::Format("[TEST TIMER] Resuming timer on unpause, elapsed time = {0}", elapsed));
            const std::shared_ptr<Timer> t = timer->lock();
            if (!t) return;
            // When exactly the remaining time has passed, the other branch is taken: the tick
            // reaches zero and the end callback starts a full round.
            if (static_cast<float>(elapsed) > t->RemainingTime()) {
                t->StopTimer();
                // Takes the overshoot off the next round: with 3 s left and 8 s away it starts at
                // 10 + 3 - 8 = 5 s. StopTimer leaves the remaining time as it was, so it can still
                // be read here.
                if (self) self->Test(testTimeDuration + t->RemainingTime() - static_cast<float>(elapsed));
            } else {
                t->Tick(static_cast<float>(elapsed));
            }
        });
}

void TimerController::OnApplicationPause(bool paused) {
    if (paused)
        PauseTimers();
    else
        ResumeTimers();
}

// Both branches reach the same clock, since UnifiedTime only forwards to UnifiedTimeController;
// the editor field may stay empty.
std::int64_t TimerController::Now() const {
    const UnifiedTime* source = time.get();
    return source ? source->GetCurrentTimestamp() : UnifiedTimeController::GetCurrentTimestamp();
}

void TimerController::PauseTimers() {
    pauseTime = Now();
    // The clock reads 0 while no time provider is registered, so only a positive stamp counts as a
    // known pause time.
    pauseRecorded = pauseTime > 0;
    engine::Debug::Log(engine::text::Format("Game paused at {0}", pauseTime));
}

void TimerController::ResumeTimers() {
    const std::int64_t now = Now();
    if (!pauseRecorded || now <= 0) {
        // Measuring from a missing stamp (or to one) would hand every timer decades.
        engine::Debug::LogWarning(
            "[TIMER CONTROLLER] Game unpaused without a known pause time; timers not caught up");
        pauseRecorded = false;
        return;
    }
    // Uses up the stamp, so that a second resume without a new pause does not hand out the same
    // span again.
    pauseRecorded = false;
    const std::int64_t elapsed = now - pauseTime;
    engine::Debug::Log(engine::text::Format("[TIMER CONTROLLER] Game unpaused, elapsed time: {0}", elapsed));
    // Timers take an int, so a longer span is held at the limit instead of being cut to an
    // unrelated number by the cast.
    const int seconds = static_cast<int>(std::clamp<std::int64_t>(elapsed, INT32_MIN, INT32_MAX));
    for (std::size_t i = 0; i < activeTimers.size(); ++i) {
        const std::shared_ptr<Timer> t = activeTimers[i];
        // A timer that already ran out waits for removal; ending it twice would pay twice.
        if (WaitingForRemoval(t.get())) continue;
        // Callbacks run from here may start or stop timers; that changes only the waiting lists,
        // so the index stays valid.
        t->OnApplicationResume(seconds);
    }
}

bool TimerController::WaitingForRemoval(const Timer* timer) const {
    return Has(timersToRemove, timer);
}

}  // namespace tolvanne
