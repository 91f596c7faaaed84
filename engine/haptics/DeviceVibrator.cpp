/*
 * Turns vibrator service and effect calls into lines of text in one process-wide state, so the log
 * shows what was asked for and in what order. The setters change only the answers that the queries
 * give and leave no line in the log. The create calls hand out a new handle, and VibrateEffect
 * logs the handle it is given without looking it up.
 */
#include "engine/haptics/DeviceVibrator.h"

#include "engine/diag/RecentRecord.h"

namespace engine {

namespace {

struct State {
    int apiLevel = 33;
    bool hasVibrator = true;
    bool hasAmplitudeControl = true;
    // Handles start at 1 and are shared by one-shots and waveforms, so a number names one effect
    // until Reset.
    int nextEffect = 1;
    RecentRecord<std::string> calls{DeviceVibrator::kKeptCalls};
};

State& S() {
    // Built on first use, so a call made during static initialisation finds it ready.
    static State state;
    return state;
}

// {0,100,50} gives "[0,100,50]" and an empty list gives "[]".
std::string Join(const std::vector<std::int64_t>& values) {
    std::string out = "[";
    for (std::size_t i = 0; i < values.size(); ++i) out += (i ? "," : "") + std::to_string(values[i]);
    return out + "]";
}

}  // namespace

int DeviceVibrator::ApiLevel() {
    return S().apiLevel;
}
void DeviceVibrator::SetApiLevel(int level) {
    S().apiLevel = level;
}
void DeviceVibrator::SetHasVibrator(bool has) {
    S().hasVibrator = has;
}
void DeviceVibrator::SetHasAmplitudeControl(bool has) {
    S().hasAmplitudeControl = has;
}

void DeviceVibrator::Vibrate(std::int64_t milliseconds) {
    S().calls.Add("vibrate " + std::to_string(milliseconds));
}
void DeviceVibrator::Vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    S().calls.Add("vibrate " + Join(pattern) + " repeat " + std::to_string(repeat));
}
void DeviceVibrator::VibrateEffect(int effect) {
    S().calls.Add("vibrate effect " + std::to_string(effect));
}
bool DeviceVibrator::HasVibrator() {
    // The query is logged as well, so asking raises the call count; ApiLevel leaves no trace.
    S().calls.Add("hasVibrator");
    return S().hasVibrator;
}
bool DeviceVibrator::HasAmplitudeControl() {
    S().calls.Add("hasAmplitudeControl");
    return S().hasAmplitudeControl;
}
void DeviceVibrator::Cancel() {
    S().calls.Add("cancel");
}

int DeviceVibrator::CreateOneShot(std::int64_t milliseconds, int amplitude) {
    const int effect = S().nextEffect++;
    S().calls.Add("createOneShot " + std::to_string(milliseconds) + " " + std::to_string(amplitude) + " -> " +
                  std::to_string(effect));
    return effect;
}
int DeviceVibrator::CreateWaveform(const std::vector<std::int64_t>& timings, int repeat) {
    const int effect = S().nextEffect++;
    S().calls.Add("createWaveform " + Join(timings) + " repeat " + std::to_string(repeat) + " -> " +
                  std::to_string(effect));
    return effect;
}
int DeviceVibrator::CreateWaveform(const std::vector<std::int64_t>& timings,
                                   const std::vector<int>& amplitudes, int repeat) {
    const int effect = S().nextEffect++;
    // Join takes 64-bit values, so the amplitudes are widened first.
    std::vector<std::int64_t> a(amplitudes.begin(), amplitudes.end());
    S().calls.Add("createWaveform " + Join(timings) + " " + Join(a) + " repeat " + std::to_string(repeat) +
                  " -> " + std::to_string(effect));
    return effect;
}

std::vector<std::string> DeviceVibrator::Calls() {
    return S().calls.Entries();
}
std::uint64_t DeviceVibrator::CallCount() {
    return S().calls.total();
}
void DeviceVibrator::Reset() {
    // Handle numbering starts at 1 again too, so a handle kept from before can equal a new one.
    S() = State{};
}

}  // namespace engine
