#include "engine/core/Clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

std::int64_t ClampMillis(std::int64_t ms) {
    return std::clamp(ms, Clock::kMinUnixMillis, Clock::kMaxUnixMillis);
}

// Whole milliseconds of a span of seconds, within the date range's span (the cast stays defined).
std::int64_t SpanMillis(double seconds) {
    return static_cast<std::int64_t>(std::clamp(seconds, -Clock::kMaxSpanSeconds, Clock::kMaxSpanSeconds) *
                                     1000.0);
}

}  // namespace

Clock::Clock(Mode mode) : mode_(mode), start_(std::chrono::steady_clock::now()), lastDelta_(start_) {
    // A hand-driven clock starts on a whole second: which second two readings a few frames apart
    // fall into then follows from the frames alone, not from the moment the run began.
    manualUtcMillis_ =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
            .count() *
        1000;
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
    return ClampMillis(now + SpanMillis(deviceShift_));
}

void Clock::advance(double seconds) {
    if (mode_ != Mode::Manual || !(seconds > 0) || !std::isfinite(seconds)) return;
    if (seconds > kMaxSpanSeconds) seconds = kMaxSpanSeconds;
    manualRealtime_ += seconds;
    // Frames are not whole milliseconds: carry the remainder, or the device clock runs fast.
    const double ms = seconds * 1000.0 + manualUtcCarry_;
    const double whole = std::round(ms);
    manualUtcCarry_ = ms - whole;
    manualUtcMillis_ = ClampMillis(manualUtcMillis_ + static_cast<std::int64_t>(whole));
}

void Clock::setUtcSeconds(std::int64_t unixSeconds) {
    setUtcMillis(std::clamp(unixSeconds, kMinUnixSeconds, kMaxUnixSeconds) * 1000);
}

void Clock::setUtcMillis(std::int64_t unixMillis) {
    unixMillis = ClampMillis(unixMillis);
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
    if (!std::isfinite(seconds)) return;
    if (mode_ == Mode::Manual) {
        manualUtcMillis_ = ClampMillis(manualUtcMillis_ + SpanMillis(seconds));
    } else {
        deviceShift_ = std::clamp(deviceShift_.load() + seconds, -kMaxSpanSeconds, kMaxSpanSeconds);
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
        if (hadOld)
            setenv("TZ", saved.c_str(), 1);
        else
            unsetenv("TZ");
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
