#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace tolvanne::host {

// Volumes per sound type, the ad-muting flag and the volumes it saved away, every playing
// instance and the audio pool's sizes.
nlohmann::json DumpAudio();
// The haptics switch and every call the haptics client and the device vibrator received.
nlohmann::json DumpHaptics();
// The running animations with their state and counters.
nlohmann::json DumpAnimations();
// The back-command stack, top first, its lock and the exit popup's state.
nlohmann::json DumpBackStack();

// The script commands: `sound volume TYPE VALUE` and `haptics mute on|off`. An error text, or
// empty when done.
std::string SetSoundVolume(const std::string& type, double volume);
std::string SetHapticsMuted(bool muted);

}  // namespace tolvanne::host
