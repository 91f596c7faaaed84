#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace tolvanne {

// The bridge to the device's vibrator service. The game calls none of its operations; only the
// set-up runs when it is enabled.
class Vibrate : public engine::Component {
public:
    static int defaultAmplitude;
    static bool vibratorReady;     // the service was taken
    static bool effectClassReady;  // API level 26 or later

    static int ApiLevel();
    static void CreateOneShot(std::int64_t milliseconds);
    static void CreateOneShot(std::int64_t milliseconds, int amplitude);
    static void CreateWaveform(const std::vector<std::int64_t>& timings, int repeat);
    static void CreateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                               int repeat);
    static bool HasVibrator();
    static bool HasAmplituideControl();
    static void Cancel();
    static bool isAndroid() { return true; }

    void OnEnable() override;
    std::string typeName() const override { return "Vibrate"; }
};

}  // namespace tolvanne
