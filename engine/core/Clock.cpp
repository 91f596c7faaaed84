#include "engine/core/Clock.h"

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace engine {

Clock::Clock(Mode mode) : mode_(mode), start_(std::chrono::steady_clock::now()), lastDelta_(start_) {
    manualUtcMillis_ = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
}

double Clock::realtimeSinceStartup() const {
    if (mode_ == Mode::Manual) return manualRealtime_;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

std::int64_t Clock::utcNowMillis() const {
    if (mode_ == Mode::Manual) return manualUtcMillis_;
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    return now + static_cast<std::int64_t>(deviceShift_ * 1000.0);
}

void Clock::advance(double seconds) {
    if (mode_ != Mode::Manual || seconds <= 0) return;
    manualRealtime_ += seconds;
    // Frames are not whole milliseconds: carry the remainder, or the device clock runs fast.
    const double ms = seconds * 1000.0 + manualUtcCarry_;
    const double whole = std::round(ms);
    manualUtcCarry_ = ms - whole;
    manualUtcMillis_ += static_cast<std::int64_t>(whole);
}

void Clock::setUtcSeconds(std::int64_t unixSeconds) { setUtcMillis(unixSeconds * 1000); }

void Clock::setUtcMillis(std::int64_t unixMillis) {
    if (mode_ == Mode::Manual) {
        manualUtcMillis_ = unixMillis;
        manualUtcCarry_ = 0;
    } else {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
        deviceShift_ = static_cast<double>(unixMillis - now) / 1000.0;
    }
}

void Clock::shiftDeviceClock(double seconds) {
    if (mode_ == Mode::Manual) {
        manualUtcMillis_ += static_cast<std::int64_t>(seconds * 1000.0);
    } else {
        deviceShift_ += seconds;
    }
}

int Clock::utcOffsetSeconds(std::int64_t unixSeconds) const {
    // The C library reads zones from the system's tz database through TZ; swapping TZ is
    // process-wide, so it is serialised.
    static std::mutex m;
    std::lock_guard lock(m);
    const char* old = std::getenv("TZ");
    const std::string saved = old ? old : "";
    const bool hadOld = old != nullptr;
    if (!zone_.empty()) {
        setenv("TZ", zone_.c_str(), 1);
        tzset();
    }
    std::tm tm{};
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    localtime_r(&t, &tm);
    const int offset = static_cast<int>(tm.tm_gmtoff);
    if (!zone_.empty()) {
        if (hadOld) setenv("TZ", saved.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    return offset;
}

double Clock::takeRealDelta() {
    const auto now = std::chrono::steady_clock::now();
    if (!deltaStarted_) {
        deltaStarted_ = true;
        lastDelta_ = now;
        return 0;
    }
    const double d = std::chrono::duration<double>(now - lastDelta_).count();
    lastDelta_ = now;
    return d;
}

}  // namespace engine
