#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The device's haptics client: eight named patterns, each one call. The stand-in records the
// latest calls (in order) and counts them all, for tests and the headless dump.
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

    static constexpr std::size_t kKeptCalls = 256;

    // "pattern NAME" per pattern, "vibration short|long" per plain vibration, in call order: the
    // last kKeptCalls of them.
    static std::vector<std::string> Calls();
    static std::uint64_t CallCount();  // every call since the record was cleared
    static void Record(std::string call);
    static void ClearCalls();
};

}  // namespace engine
