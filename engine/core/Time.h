#pragma once

namespace engine {

// The current engine's frame times; the engine advances them once per frame.
struct TimeState {
    double deltaTime = 0;
    double unscaledDeltaTime = 0;
    double time = 0;          // scaled, since start
    double unscaledTime = 0;  // since start
    double timeScale = 1;
    double maximumDeltaTime = 1.0 / 3.0;
    int frameCount = 0;
};

// Engine-style static time facade over the current engine.
struct Time {
    static float deltaTime();
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static double timeAsDouble();
    static float realtimeSinceStartup();
    static double realtimeSinceStartupAsDouble();
    static float timeScale();
    static void setTimeScale(float s);
    static int frameCount();
};

}  // namespace engine
