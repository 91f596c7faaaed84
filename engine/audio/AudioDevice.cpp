/*
 * Mixes playing clips, kept as voices, into float output. SDL pulls that output on its audio
 * thread through Callback; with the virtual device, Mix has to be called directly. Start hands out
 * an id, and Set, Stop and IsActive look it up in a map they share with Mix under one mutex. Mix
 * removes a voice that has played to its end, so an id can go dead between two calls, and using it
 * then does nothing.
 */
#include "engine/audio/AudioDevice.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/audio/AudioListener.h"
#include "engine/platform/SdlLibrary.h"

namespace engine {
namespace {
struct Voice {
    // Shared ownership keeps the samples alive while they play, even if the clip cache is cleared.
    AudioClipPtr clip;
    double position = 0;  // in clip frames
    float volume = 1;
    float pitch = 1;
    bool loop = false;
    bool paused = false;
};

struct DeviceState {
    std::mutex mutex;
    std::map<int, Voice> voices;
    // Ids begin at 1 because Start returns 0 for "nothing started".
    int next = 1;
    SDL_AudioDeviceID device = 0;
    int rate = 48000;
    int channels = 2;
    bool enabled = false;
    bool virtualDevice = false;
    // A host that exits without switching sound off must not leave the callback running.
    ~DeviceState() {
        if (device) SdlLibrary::Get()->SDL_CloseAudioDevice(device);
    }
};
DeviceState& D() {
    static DeviceState d;
    return d;
}

void Callback(void*, Uint8* stream, int len) {
    auto& d = D();
    // SDL gives the length in bytes: 8192 bytes / 4 / 2 channels are 1024 frames.
    const int frames = len / static_cast<int>(sizeof(float)) / d.channels;
    auto* out = reinterpret_cast<float*>(stream);
    // Silence has to be written first, since Mix only adds to the buffer and returns without
    // touching it while the listener is paused.
    std::fill(out, out + frames * d.channels, 0.f);
    AudioDevice::Mix(out, frames, d.rate, d.channels);
}
}  // namespace

bool AudioDevice::SetEnabled(bool on, std::string* error) {
    auto& d = D();
    if (on == d.enabled) return true;
    if (!on) {
        if (d.device) {
            const SdlLibrary* sdl = SdlLibrary::Get();
            // Closed before the mutex is taken: closing waits for a running callback, and that
            // callback may be waiting for the mutex in Mix.
            sdl->SDL_CloseAudioDevice(d.device);
            d.device = 0;
            sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
        std::lock_guard lock(d.mutex);
        d.voices.clear();
        d.enabled = false;
        return true;
    }
    std::string why;
    const SdlLibrary* sdl = SdlLibrary::Get(&why);
    if (!sdl) {
        if (error) *error = "no audio: " + why;
        return false;
    }
    if (sdl->SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error) *error = std::string("no audio: ") + sdl->SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = Callback;
    // Allowing no changes (the last 0) makes SDL convert for the hardware, so the callback can
    // count on float samples.
    d.device = sdl->SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!d.device) {
        if (error) *error = std::string("no audio device: ") + sdl->SDL_GetError();
        sdl->SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    d.rate = have.freq;
    d.channels = have.channels;
    d.enabled = true;
    // A device opens paused. Starting it last means the callback first runs with the rate and
    // channel count already set.
    sdl->SDL_PauseAudioDevice(d.device, 0);
    return true;
}

bool AudioDevice::enabled() {
    return D().enabled;
}

// Lets Start accept voices without an SDL device. Switching it off drops all voices, whichever
// output they were started for.
void AudioDevice::SetVirtual(bool on) {
    auto& d = D();
    std::lock_guard lock(d.mutex);
    d.virtualDevice = on;
    if (!on) d.voices.clear();
}

int AudioDevice::Start(const AudioClipPtr& clip, float volume, float pitch, bool loop, float startSeconds) {
    auto& d = D();
    // Silent clips and OGG clips have no samples, so they get no voice and the caller receives 0.
    if (!clip || !clip->hasSampleData()) return 0;
    std::lock_guard lock(d.mutex);
    if (!d.enabled && !d.virtualDevice) return 0;
    const int id = d.next++;
    Voice v;
    v.clip = clip;
    // Seconds become clip frames: 0.5 s at 44100 Hz starts at frame 22050. Negative starts count
    // as 0.
    v.position = std::max(0.f, startSeconds) * clip->frequency();
    v.volume = volume;
    v.pitch = pitch;
    v.loop = loop;
    d.voices.emplace(id, std::move(v));
    return id;
}

void AudioDevice::Set(int voice, float volume, float pitch, bool paused) {
    auto& d = D();
    std::lock_guard lock(d.mutex);
    if (auto it = d.voices.find(voice); it != d.voices.end()) {
        it->second.volume = volume;
        it->second.pitch = pitch;
        it->second.paused = paused;
    }
}

void AudioDevice::Stop(int voice) {
    auto& d = D();
    std::lock_guard lock(d.mutex);
    d.voices.erase(voice);
}

bool AudioDevice::IsActive(int voice) {
    auto& d = D();
    std::lock_guard lock(d.mutex);
    return d.voices.count(voice) > 0;
}

int AudioDevice::voiceCount() {
    auto& d = D();
    std::lock_guard lock(d.mutex);
    return static_cast<int>(d.voices.size());
}

void AudioDevice::Mix(float* out, int frames, int outRate, int outChannels) {
    auto& d = D();
    // Returns before any voice advances, so playback resumes where it stopped.
    if (AudioListener::pause() || outRate <= 0 || outChannels <= 0) return;
    const float master = AudioListener::volume();
    std::lock_guard lock(d.mutex);
    for (auto it = d.voices.begin(); it != d.voices.end();) {
        Voice& v = it->second;
        const AudioClip& c = *v.clip;
        const int ch = c.channels();
        const auto total = static_cast<double>(c.data().size() / static_cast<size_t>(ch));
        // Clip frames to advance per output frame: 44100 Hz at pitch 1 into 48000 Hz gives
        // 0.91875. A negative pitch plays forward at the same speed; pitch 0 leaves the voice in
        // place and active.
        const double step = std::fabs(v.pitch) * c.frequency() / outRate;
        bool ended = false;
        if (!v.paused && step > 0 && total > 0) {
            const float gain = v.volume * master;
            for (int f = 0; f < frames; ++f) {
                // Tested before reading, so a voice that finishes exactly at the end of a block
                // stays active until the next Mix.
                if (v.position >= total) {
                    if (!v.loop) {
                        ended = true;
                        break;
                    }
                    // Keeps the overshoot so loops stay in time: position 100.5 in a 100-frame
                    // clip continues at 0.5.
                    v.position = std::fmod(v.position, total);
                }
                const size_t frame = static_cast<size_t>(v.position);
                for (int oc = 0; oc < outChannels; ++oc) {
                    // Output channels beyond the clip's repeat its last one, so a mono clip sounds
                    // on both sides of stereo.
                    const int sc = std::min(oc, ch - 1);
                    out[f * outChannels + oc] +=
                        c.data()[frame * static_cast<size_t>(ch) + static_cast<size_t>(sc)] * gain;
                }
                v.position += step;
            }
        }
        // Erasing yields the next iterator, which keeps the loop valid while voices are removed.
        it = ended ? d.voices.erase(it) : std::next(it);
    }
}

}  // namespace engine
