#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// A sound. Loaded by name from the content folder (Audio/<name>.wav, else Audio/<name>.ogg);
// without a file it can read (a damaged one is logged) it is a silent clip of kNominalLength
// seconds, so callers that wait for a clip's end behave the same before the sounds exist. WAV
// files keep their samples (float, interleaved) for real playback; OGG files give their length.
class AudioClip : public Object {
public:
    static constexpr float kNominalLength = 1.0f;

    // Cached per name.
    static std::shared_ptr<AudioClip> Load(const std::string& name);
    static std::shared_ptr<AudioClip> CreateSilent(std::string name, float lengthSeconds,
                                                   int frequency = 44100, int channels = 1);
    static std::shared_ptr<AudioClip> FromSamples(std::string name, std::vector<float> interleaved,
                                                  int frequency, int channels);
    static void ClearCache();

    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    // Sample frames (one sample per channel each).
    int samples() const { return static_cast<int>(static_cast<double>(length_) * frequency_ + 0.5); }
    bool hasSampleData() const { return !data_.empty(); }
    const std::vector<float>& data() const { return data_; }
    // The file it came from; empty for generated clips.
    const std::string& sourcePath() const { return path_; }

private:
    AudioClip() = default;
    static std::shared_ptr<AudioClip> LoadWav(const std::string& name, const std::string& path);
    static std::shared_ptr<AudioClip> LoadOggLength(const std::string& name, const std::string& path);

    float length_ = 0;
    int frequency_ = 44100;
    int channels_ = 1;
    std::vector<float> data_;
    std::string path_;
};
using AudioClipPtr = std::shared_ptr<AudioClip>;

}  // namespace engine
