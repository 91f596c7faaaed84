#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// Reads the plain PCM WAV files the content ships (RIFF/WAVE, 8-bit unsigned or 16-bit signed,
// mono or stereo) into float samples in [-1, 1). Anything else, or a damaged or truncated file,
// answers nothing with the reason in error; the reader never reads past the bytes it is given.
class WavReader {
public:
    struct Sound {
        int frequency = 0;
        int channels = 0;
        std::vector<float> samples;  // interleaved, one per channel each frame
    };
    // Larger files are refused before they are read.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
    static constexpr int kMaxFrequency = 384000;

    static std::optional<Sound> Read(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    static std::optional<Sound> ReadFile(const std::string& path, std::string* error = nullptr);
};

}  // namespace engine
