/*
 * Keeps a clip's playing state and position on the engine's clock and mirrors them to a device
 * voice when there is one. Play sets the state and asks for a voice; Update then moves the
 * position, sends volume and pitch to the voice and ends clips that have run out. Voice 0 means no
 * voice, so the model runs the same without a device.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"

namespace engine {
namespace {
int FrameNow() {
    return Engine::Current() ? Time::frameCount() : 0;
}
}  // namespace

float AudioSource::EffectiveVolume(float scale) const {
    return mute ? 0.f : std::clamp(volume, 0.f, 1.f) * scale;
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    if (voice_) AudioDevice::Stop(voice_);
    voice_ = 0;
    // With no clip the old sound still stops and nothing starts.
    playing_ = clip != nullptr;
    paused_ = false;
    time_ = 0;
    startFrame_ = FrameNow();
    if (playing_) voice_ = AudioDevice::Start(clip, EffectiveVolume(), pitch, loop);
}

void AudioSource::Stop() {
    playing_ = paused_ = false;
    time_ = 0;
    if (voice_) AudioDevice::Stop(voice_);
    voice_ = 0;
    for (const auto& s : oneShots_)
        if (s.voice) AudioDevice::Stop(s.voice);
    oneShots_.clear();
}

void AudioSource::Pause() {
    if (playing_) paused_ = true;
    if (voice_) AudioDevice::Set(voice_, EffectiveVolume(), pitch, true);
}

void AudioSource::UnPause() {
    paused_ = false;
    if (voice_) AudioDevice::Set(voice_, EffectiveVolume(), pitch, false);
}

void AudioSource::setTime(float seconds) {
    time_ = clip ? std::clamp(seconds, 0.f, clip->length()) : 0.f;
    if (voice_) {
        // The voice is replaced rather than moved, as the position is an argument of Start.
        AudioDevice::Stop(voice_);
        voice_ = playing_ ? AudioDevice::Start(clip, EffectiveVolume(), pitch, loop, time_) : 0;
    }
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
    if (!oneShot) return;
    const int voice = AudioDevice::Start(oneShot, EffectiveVolume(volumeScale), pitch, false);
    oneShots_.push_back({oneShot, oneShot->length(), voice, FrameNow()});
}

void AudioSource::Update() {
    const float dt = Time::unscaledDeltaTime();
    if (AudioListener::pause() || dt <= 0) return;
    // The magnitude of pitch is used, so a negative one also moves the position forward.
    const float rate = std::fabs(pitch);
    const int frame = FrameNow();
    // One-shots count down before the paused check below, so pausing the source does not hold
    // their countdown; a listener pause does.
    for (auto& s : oneShots_)
        if (s.startFrame != frame) s.remaining -= dt * rate;
    std::erase_if(oneShots_, [](const OneShot& s) {
        if (s.remaining > 0) return false;
        if (s.voice) AudioDevice::Stop(s.voice);
        return true;
    });
    if (!playing_ || paused_ || !clip) return;
    if (voice_) AudioDevice::Set(voice_, EffectiveVolume(), pitch, false);
    if (startFrame_ == frame) return;
    const float len = clip->length();
    time_ += dt * rate;
    if (time_ >= len) {
        if (loop && len > 0) {
            // Keeps the overshoot: 2.3 s into a 2 s loop becomes 0.3 s.
            time_ = std::fmod(time_, len);
        } else {
            // The clip's end: one-shots on top play on.
            playing_ = false;
            time_ = 0;
            if (voice_) AudioDevice::Stop(voice_);
            voice_ = 0;
        }
    }
}

}  // namespace engine
