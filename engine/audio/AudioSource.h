#pragma once
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

// Plays a clip. The playing state and position follow the engine's unscaled clock (sound does
// not slow with the time scale) and pitch; a clip that is not looping stops at its end. Disabling
// the source stops it. With the audio device on, the sound is heard as well.
class AudioSource : public Component {
public:
    AudioClipPtr clip;
    float volume = 1;  // [0, 1]
    float pitch = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;  // plays clip each time the source becomes enabled

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays clip once on top of whatever plays, at volume × volumeScale; Stop ends these too.
    void PlayOneShot(const AudioClipPtr& oneShot, float volumeScale = 1);

    bool isPlaying() const { return playing_ && !paused_; }
    bool isPaused() const { return paused_; }
    float time() const { return time_; }
    void setTime(float seconds);
    int oneShotCount() const { return static_cast<int>(oneShots_.size()); }

    std::string typeName() const override { return "AudioSource"; }
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    struct OneShot {
        AudioClipPtr clip;
        float remaining;
        int voice;
        int startFrame;  // a one-shot does not advance in the frame it started in
    };
    float EffectiveVolume(float scale = 1) const;
    bool playing_ = false;
    bool paused_ = false;
    float time_ = 0;
    int startFrame_ = -1;  // the frame Play was called in: no advance in it
    int voice_ = 0;
    std::vector<OneShot> oneShots_;
};

}  // namespace engine
