/*
 * Counts a time down and reports it through callbacks. Initialize fills a pooled timer and queues
 * it on the TimerController, which then ticks it each frame and hands it the time away after a
 * pause.
 */
#include "framework/time/Timer.h"

#include "engine/diag/Debug.h"
#include "framework/time/TimerController.h"
#include "framework/time/TimerPool.h"

namespace tolvanne {

TimerPool& Timer::pool() {
    static TimerPool shared(32);
    return shared;
}

std::shared_ptr<Timer> Timer::Initialize(float remainingTime, UpdateCallback onTimerUpdate,
                                         EndCallback onTimerEnd, ResumeCallback onApplicationResume) {
    std::shared_ptr<Timer> timer = pool().GetTimerFromPool();
    timer->remainingTime = remainingTime;
    timer->onTimerUpdate = std::move(onTimerUpdate);
    timer->onTimerEnd = std::move(onTimerEnd);
    timer->onApplicationResume = std::move(onApplicationResume);
    timer->isPaused = false;
    if (TimerController* controller = TimerController::Instance())
        controller->AddTimer(timer);
    else
        engine::Debug::LogError("[TIMER SYSTEM] No TimerController in the scene: the timer will not run");
    return timer;
}

void Timer::Tick(float seconds) {
    if (isPaused) return;
    // May go below zero: with 0.5 s left, a tick of 0.7 s passes about -0.2 to the update
    // callback.
    remainingTime -= seconds;
    if (onTimerUpdate) onTimerUpdate(remainingTime);
    if (remainingTime <= 0) {
        // Queued for removal before the end callback runs, because TimerController skips queued
        // timers when it hands out time away.
        StopTimer();
        if (onTimerEnd) onTimerEnd();
    }
}

void Timer::StopTimer() {
    if (TimerController* controller = TimerController::Instance())
        controller->RemoveTimer(shared_from_this());
}

void Timer::OnApplicationResume(int timeElapsed) {
    if (isPaused) return;
    if (onApplicationResume) {
        onApplicationResume(timeElapsed);
        return;
    }
    // The time away counts as one large tick: 10 s left and 15 s away give -5 and end the timer.
    Tick(static_cast<float>(timeElapsed));
}

}  // namespace tolvanne
