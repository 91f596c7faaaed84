// The WAV reader: any bytes either read or fail with a reason. What reads is 1 or 2 channels of
// whole frames in [-1, 1) at a rate in range, no more samples than the bytes could hold, and
// bytes after the data chunk change nothing.
#include "engine/audio/WavReader.h"

#include <vector>

#include "FuzzSupport.h"

using engine::WavReader;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzing::Quiet();
    std::string error;
    const auto sound = WavReader::Read({data, size}, &error);
    if (!sound) {
        fuzzing::Check(!error.empty(), "a refusal without a reason");
        return 0;
    }
    fuzzing::Check(sound->channels == 1 || sound->channels == 2, "channels out of range");
    fuzzing::Check(sound->frequency > 0 && sound->frequency <= WavReader::kMaxFrequency, "rate out of range");
    fuzzing::Check(!sound->samples.empty(), "a sound without samples");
    fuzzing::Check(sound->samples.size() % static_cast<std::size_t>(sound->channels) == 0, "a partial frame");
    // The smallest file around one byte of samples: RIFF, WAVE, a format chunk and a data header.
    fuzzing::Check(sound->samples.size() + 44 <= size, "more samples than bytes");
    for (const float s : sound->samples) fuzzing::Check(s >= -1.f && s < 1.f, "a sample out of range");

    std::vector<std::uint8_t> longer(data, data + size);
    longer.insert(longer.end(), {'d', 'a', 't', 'a', 0xFF, 0xFF, 0xFF, 0xFF, 0x01});
    const auto again = WavReader::Read(longer);
    fuzzing::Check(again && again->samples == sound->samples && again->frequency == sound->frequency &&
                       again->channels == sound->channels,
                   "bytes after the data chunk changed the sound");
    return 0;
}
