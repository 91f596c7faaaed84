#pragma once
#include <deque>
#include <memory>

#include "framework/time/Timer.h"

namespace tolvanne {

// Idle timers, oldest first. Started timers are not put back: each start takes a fresh one.
class TimerPool {
public:
    explicit TimerPool(int initialSize);

    // The oldest idle timer, or a new one when none is left.
    std::shared_ptr<Timer> GetTimerFromPool();
    void PutTimerBackToPool(std::shared_ptr<Timer> timer);

    std::size_t Count() const { return timerPool.size(); }

private:
    static std::shared_ptr<Timer> MakeTimer() { return std::shared_ptr<Timer>(new Timer()); }

    std::deque<std::shared_ptr<Timer>> timerPool;
};

}  // namespace tolvanne
