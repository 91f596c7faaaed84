#pragma once
#include <functional>
#include <memory>

namespace tolvanne {

class TimerPool;

// A countdown ticked by the TimerController once per frame on scaled time. Start one with
// Initialize and keep the returned handle to read, pause or stop it. Callbacks that refer to
// their own timer should hold it weakly.
class Timer : public std::enable_shared_from_this<Timer> {
public:
    using UpdateCallback = std::function<void(float remainingTime)>;
    using EndCallback = std::function<void()>;
    using ResumeCallback = std::function<void(int timeElapsed)>;

    // Takes a timer from the pool and queues it on the current controller; it runs from the
    // controller's next update on. Any callback may be empty.
    static std::shared_ptr<Timer> Initialize(float remainingTime, UpdateCallback onTimerUpdate = {},
                                             EndCallback onTimerEnd = {},
                                             ResumeCallback onApplicationResume = {});

    void Tick(float seconds);
    // Queues the timer for removal; its callbacks are not called.
    void StopTimer();
    // Whole seconds spent away. A resume callback takes them in place of the catch-up tick.
    void OnApplicationResume(int timeElapsed);
    void ReInit(float remainingTime) { this->remainingTime = remainingTime; }

    float RemainingTime() const { return remainingTime; }
    bool IsPaused() const { return isPaused; }
    void setIsPaused(bool paused) { isPaused = paused; }

    // Shared by every timer; holds 32 idle timers when first used.
    static TimerPool& pool();

private:
    friend class TimerPool;
    Timer() = default;

    float remainingTime = 0;
    bool isPaused = false;
    UpdateCallback onTimerUpdate;
    EndCallback onTimerEnd;
    ResumeCallback onApplicationResume;
};

}  // namespace tolvanne
