/*
 * Hands out idle timers from the front of a queue, takes returned ones at its back, and makes a
 * new timer when the queue is empty.
 */
#include "framework/time/TimerPool.h"

namespace tolvanne {

TimerPool::TimerPool(int initialSize) {
    for (int i = 0; i < initialSize; ++i) timerPool.push_back(MakeTimer());
}

std::shared_ptr<Timer> TimerPool::GetTimerFromPool() {
    if (timerPool.empty()) return MakeTimer();
    auto t = std::move(timerPool.front());
    timerPool.pop_front();
    return t;
}

void TimerPool::PutTimerBackToPool(std::shared_ptr<Timer> timer) {
    if (timer) timerPool.push_back(std::move(timer));
}

}  // namespace tolvanne
