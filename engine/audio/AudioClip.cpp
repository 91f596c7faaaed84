/*
 * Builds clips and hands them out by name through a process-wide cache. Load tries the WAV file
 * for its samples, then the OGG file for its length, and falls back to a silent clip. Whatever
 * comes out is cached, the fallback included, so a file added later is noticed only after
 * ClearCache. One mutex is held for the whole load, so two threads asking for the same name do not
 * both read it.
 */
#include "engine/audio/AudioClip.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "engine/audio/WavReader.h"
#include "engine/diag/Debug.h"
#include "engine/platform/Application.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::map<std::string, AudioClipPtr>& Cache() {
    static std::map<std::string, AudioClipPtr> cache;
    return cache;
}

// Reads a little-endian number of up to 8 bytes, starting from the last, highest byte: 80 BB 00 00
// gives 0xBB80, which is 48000.
std::uint64_t ReadLe(const unsigned char* p, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}
}  // namespace

AudioClipPtr AudioClip::CreateSilent(std::string name, float lengthSeconds, int frequency, int channels) {
    AudioClipPtr c(new AudioClip());
    c->setName(std::move(name));
    c->length_ = lengthSeconds > 0 ? lengthSeconds : 0;
    c->frequency_ = frequency > 0 ? frequency : 44100;
    c->channels_ = channels > 0 ? channels : 1;
    return c;
}

AudioClipPtr AudioClip::FromSamples(std::string name, std::vector<float> interleaved, int frequency,
                                    int channels) {
    AudioClipPtr c(new AudioClip());
    c->setName(std::move(name));
    c->frequency_ = frequency > 0 ? frequency : 44100;
    c->channels_ = channels > 0 ? channels : 1;
    // The whole-number division drops an incomplete last frame: 88201 samples in 2 channels are
    // 44100 frames, one second at 44100 Hz. The channel count and rate were made positive above,
    // so neither division meets a zero.
    c->length_ = static_cast<float>(
        static_cast<double>(interleaved.size() / static_cast<size_t>(c->channels_)) / c->frequency_);
    c->data_ = std::move(interleaved);
    return c;
}

AudioClipPtr AudioClip::LoadWav(const std::string& name, const std::string& path) {
    std::string why;
    auto sound = WavReader::ReadFile(path, &why);
    if (!sound) {
        Debug::LogWarning("[Audio] Cannot read " + path + ": " + why);
        return nullptr;
    }
    auto clip = FromSamples(name, std::move(sound->samples), sound->frequency, sound->channels);
    clip->path_ = path;
    return clip;
}

AudioClipPtr AudioClip::LoadOggLength(const std::string& name, const std::string& path) {
    // The length is the last page's granule position over the stream's sample rate; no decoding.
    std::ifstream in(path, std::ios::binary);
    const std::vector<unsigned char> b((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
    // A page header has 27 bytes before its segment table; the bounds test comes first so the
    // compare stays inside the buffer.
    auto isPage = [&](size_t i) { return i + 27 <= b.size() && std::memcmp(&b[i], "OggS", 4) == 0; };
    if (!isPage(0)) return nullptr;
    // Byte 26 counts the segments and the table has one byte for each, so with 1 segment the first
    // packet starts at 28.
    const size_t segments = b[26];
    const size_t packet = 27 + segments;
    int rate = 0, channels = 1;
    std::uint64_t preSkip = 0;
    if (packet + 16 <= b.size() && b[packet] == 1 && std::memcmp(&b[packet + 1], "vorbis", 6) == 0) {
        channels = b[packet + 11];
        rate = static_cast<int>(ReadLe(&b[packet + 12], 4));
    } else if (packet + 19 <= b.size() && std::memcmp(&b[packet], "OpusHead", 8) == 0) {
        channels = b[packet + 9];
        preSkip = ReadLe(&b[packet + 10], 2);
        rate = 48000;  // granules of Opus streams always count at 48 kHz
    }
    if (rate <= 0) return nullptr;
    std::uint64_t granule = 0;
    // Walks back from the last offset where a header fits, so the first match is the last page.
    // The index is unsigned, so the loop has to stop at 0 from inside, before the decrement would
    // wrap.
    for (size_t i = b.size() >= 27 ? b.size() - 27 : 0;; --i) {
        if (isPage(i)) {
            granule = ReadLe(&b[i + 6], 8);
            break;
        }
        if (i == 0) break;
    }
    // Also keeps the unsigned subtraction below from wrapping. With a granule of 96312 and a
    // pre-skip of 312, 96000 / 48000 gives 2 seconds.
    if (granule <= preSkip) return nullptr;
    auto clip =
        CreateSilent(name, static_cast<float>(static_cast<double>(granule - preSkip) / rate), rate, channels);
    clip->path_ = path;
    return clip;
}

AudioClipPtr AudioClip::Load(const std::string& name) {
    std::lock_guard lock(g_mutex);
    auto& cache = Cache();
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    const std::string dir =
        Application::dataPath().empty() ? std::string(TOLVANNE_CONTENT_DIR) : Application::dataPath();
    const std::string base = dir + "/Audio/" + name;
    std::error_code ec;
    AudioClipPtr clip;
    // With the error code, a failed lookup counts as no file instead of throwing. A WAV that
    // exists but cannot be read leaves clip null, so the OGG still gets its turn.
    if (std::filesystem::is_regular_file(base + ".wav", ec)) clip = LoadWav(name, base + ".wav");
    if (!clip && std::filesystem::is_regular_file(base + ".ogg", ec)) {
        clip = LoadOggLength(name, base + ".ogg");
        if (!clip) Debug::LogWarning("[Audio] Cannot read " + base + ".ogg");
    }
    if (!clip) clip = CreateSilent(name, kNominalLength);
    cache.emplace(name, clip);
    return clip;
}

void AudioClip::ClearCache() {
    std::lock_guard lock(g_mutex);
    // Drops only the cache's references; clips held elsewhere live on.
    Cache().clear();
}

}  // namespace engine
