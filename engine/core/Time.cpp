/*
 * Static reads of the current engine's frame times, most of them narrowed to float. The engine is
 * looked up anew on each call, so without one the frame values fall back to the defaults, zeros
 * and a time scale of 1, and the real time reads 0.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
// The static fallback gives the returned reference something to point at when no engine is
// current.
const TimeState& T() {
    static const TimeState none;
    Engine* e = Engine::Current();
    return e ? e->time() : none;
}
}  // namespace

float Time::deltaTime() {
    return static_cast<float>(T().deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(T().unscaledDeltaTime);
}
float Time::time() {
    return static_cast<float>(T().time);
}
double Time::timeAsDouble() {
    return T().time;
}
float Time::unscaledTime() {
    return static_cast<float>(T().unscaledTime);
}
float Time::realtimeSinceStartup() {
    return static_cast<float>(realtimeSinceStartupAsDouble());
}
double Time::realtimeSinceStartupAsDouble() {
    Engine* e = Engine::Current();
    return e ? e->clock().realtimeSinceStartup() : 0.0;
}
float Time::timeScale() {
    return static_cast<float>(T().timeScale);
}
// A negative scale is stored as 0; with no engine the call changes nothing.
void Time::setTimeScale(float s) {
    if (Engine* e = Engine::Current()) e->mutableTime().timeScale = s < 0 ? 0 : s;
}
int Time::frameCount() {
    return T().frameCount;
}

}  // namespace engine
