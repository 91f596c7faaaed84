#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "framework/time/Timer.h"
#include "framework/time/UnifiedTime.h"

namespace tolvanne {

// Ticks every running Timer once per frame and hands them the whole seconds spent away when
// the application resumes. Starts and stops wait in lists until the next update, so callbacks
// may start and stop timers while the active list is walked. Developer keys in every build:
// P pauses game time and the timers as an application pause would, ';' resumes, T starts a
// test timer.
class TimerController : public engine::Component {
public:
    static constexpr float testTimeDuration = 10.0f;

    engine::Ref<UnifiedTime> time;  // editor: source of the pause and resume timestamps

    static TimerController* Instance() { return instance.get(); }

    // Ignored when the timer is already active or waiting to be added.
    void AddTimer(const std::shared_ptr<Timer>& timer);
    void RemoveTimer(const std::shared_ptr<Timer>& timer);

    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;

    const std::vector<std::shared_ptr<Timer>>& ActiveTimers() const { return activeTimers; }
    std::int64_t PauseTime() const { return pauseTime; }

private:
    std::int64_t Now() const;
    void PauseTimers();
    void ResumeTimers();
    bool WaitingForRemoval(const Timer* timer) const;
    // Developer test timer: logs its countdown and restarts itself when it ends.
    void Test(float timerDuration);

    static inline engine::Ref<TimerController> instance;

    std::vector<std::shared_ptr<Timer>> activeTimers;
    std::vector<std::shared_ptr<Timer>> timersToAdd;
    std::vector<std::shared_ptr<Timer>> timersToRemove;
    std::int64_t pauseTime = 0;
    // A usable pause stamp waits for its resume; without one there is nothing to measure from.
    bool pauseRecorded = false;
};

}  // namespace tolvanne
