/*
 * Passes vibration requests to the device, choosing on each call between effect objects, from API
 * level 26 on, and the plain vibrate calls below it. The choice asks for the API level itself and
 * does not read the flags that OnEnable sets. The default amplitude does come from OnEnable, so
 * that has to run before a one-shot without an amplitude.
 */
#include "framework/presentation/haptics/Vibrate.h"

#include "engine/haptics/DeviceVibrator.h"

namespace tolvanne {

int Vibrate::defaultAmplitude = 0;
bool Vibrate::vibratorReady = false;
bool Vibrate::effectClassReady = false;

namespace {
constexpr int kEffectApiLevel = 26;
bool Effects() {
    return Vibrate::ApiLevel() >= kEffectApiLevel;
}
}  // namespace

int Vibrate::ApiLevel() {
    return engine::DeviceVibrator::ApiLevel();
}

void Vibrate::OnEnable() {
    vibratorReady = true;
    // On older devices the flag stays false and the amplitude stays 0, which the plain calls never
    // read.
    if (Effects()) {
        effectClassReady = true;
        defaultAmplitude = engine::DeviceVibrator::kDefaultAmplitude;
    }
}

void Vibrate::CreateOneShot(std::int64_t milliseconds) {
    if (Effects())
        CreateOneShot(milliseconds, defaultAmplitude);
    else
        engine::DeviceVibrator::Vibrate(milliseconds);
}

void Vibrate::CreateOneShot(std::int64_t milliseconds, int amplitude) {
    // Below level 26 the amplitude is dropped and only the duration reaches the device.
    if (!Effects()) return engine::DeviceVibrator::Vibrate(milliseconds);
    engine::DeviceVibrator::VibrateEffect(engine::DeviceVibrator::CreateOneShot(milliseconds, amplitude));
}

void Vibrate::CreateWaveform(const std::vector<std::int64_t>& timings, int repeat) {
    if (!Effects()) return engine::DeviceVibrator::Vibrate(timings, repeat);
    engine::DeviceVibrator::VibrateEffect(engine::DeviceVibrator::CreateWaveform(timings, repeat));
}

void Vibrate::CreateWaveform(const std::vector<std::int64_t>& timings, const std::vector<int>& amplitudes,
                             int repeat) {
    if (!Effects()) return engine::DeviceVibrator::Vibrate(timings, repeat);  // amplitudes need effects
    engine::DeviceVibrator::VibrateEffect(
        engine::DeviceVibrator::CreateWaveform(timings, amplitudes, repeat));
}

bool Vibrate::HasVibrator() {
    return engine::DeviceVibrator::HasVibrator();
}

bool Vibrate::HasAmplituideControl() {
    // The level is tested first, so a device without effects is not asked about amplitude control.
    return Effects() && engine::DeviceVibrator::HasAmplitudeControl();
}

void Vibrate::Cancel() {
    engine::DeviceVibrator::Cancel();
}

}  // namespace tolvanne
