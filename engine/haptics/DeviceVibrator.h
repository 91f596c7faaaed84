#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// The Android vibrator service and its effect class, as the bridge reaches them. The stand-in has
// a settable API level (-1: the level cannot be read), records the latest calls in order and
// counts them all.
class DeviceVibrator {
public:
    static constexpr int kDefaultAmplitude = -1;  // the effect class's DEFAULT_AMPLITUDE

    static int ApiLevel();
    static void SetApiLevel(int level);
    static void SetHasVibrator(bool has);
    static void SetHasAmplitudeControl(bool has);

    // The service.
    static void Vibrate(std::int64_t milliseconds);
    static void Vibrate(const std::vector<std::int64_t>& pattern, int repeat);
    static void VibrateEffect(int effect);
    static bool HasVibrator();
    static bool HasAmplitudeControl();
    static void Cancel();
    // The effect class (API level 26 and later); an effect is a handle for VibrateEffect.
    static int CreateOneShot(std::int64_t milliseconds, int amplitude);
    static int CreateWaveform(const std::vector<std::int64_t>& timings, int repeat);
    static int CreateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                              int repeat);

    static constexpr std::size_t kKeptCalls = 256;
    static std::vector<std::string> Calls();  // the last kKeptCalls
    static std::uint64_t CallCount();
    static void Reset();  // the defaults: level 33, a vibrator with amplitude control, no calls
};

}  // namespace engine
