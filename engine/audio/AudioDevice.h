#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

// Real sound through SDL audio, for the desktop host. Off by default: sources then keep only
// their model (position, playing state). Voices play clips that have sample data.
class AudioDevice {
public:
    // The host's switch. Turning it on opens the device (false, with the reason in error, when
    // there is none); turning it off closes it and drops every voice.
    static bool SetEnabled(bool on, std::string* error = nullptr);
    static bool enabled();

    // A new voice, or 0 when the device is off or the clip has no samples.
    static int Start(const AudioClipPtr& clip, float volume, float pitch, bool loop, float startSeconds = 0);
    static void Set(int voice, float volume, float pitch, bool paused);
    static void Stop(int voice);
    static bool IsActive(int voice);
    static int voiceCount();

    // Adds every voice into out (interleaved, outChannels per frame) and advances the voices;
    // the device callback's work, callable without a device.
    static void Mix(float* out, int frames, int outRate, int outChannels);
    // Tests run the mixer without a device; voices are accepted while this is on.
    static void SetVirtual(bool on);
};

}  // namespace engine
