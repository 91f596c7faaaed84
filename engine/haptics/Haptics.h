#pragma once
#include <string>
#include <vector>

namespace engine {

// The device's haptics client: eight named patterns, each one call. The stand-in records every
// call (in order) for tests and the headless dump.
class Haptics {
public:
    static void Success();
    static void Warning();
    static void Failure();
    static void Light();
    static void Medium();
    static void Heavy();
    static void Vibrate();
    static void Selection();

    // "pattern NAME" per pattern, "vibration short|long" per plain vibration, in call order.
    static const std::vector<std::string>& Calls();
    static void Record(std::string call);
    static void ClearCalls();
};

}  // namespace engine
