/*
 * Turns WAV bytes into float samples by walking the RIFF chunks in file order. ReadFile loads a
 * file of limited size and hands it to Read, which needs a format chunk that CheckFormat accepts
 * before it converts the first data chunk and returns. Other chunks are skipped by their size.
 * Failures go through Fail, which fills the optional error text and returns nothing.
 */
#include "engine/audio/WavReader.h"

#include <cstring>
#include <filesystem>
#include <fstream>

namespace engine {
namespace {

// Builds a little-endian number from the last byte down, for up to 4 bytes: 44 AC gives 0xAC44,
// which is 44100.
std::uint32_t Le(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

bool Is(const std::uint8_t* p, const char* id) {
    return std::memcmp(p, id, 4) == 0;
}

// Bytes outside printable ASCII become '?', so a damaged id can still be shown in a message.
std::string ChunkName(const std::uint8_t* p) {
    std::string name;
    for (int i = 0; i < 4; ++i) name += (p[i] >= 0x20 && p[i] < 0x7F) ? static_cast<char>(p[i]) : '?';
    return name;
}

std::optional<WavReader::Sound> Fail(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return std::nullopt;
}

struct Format {
    int channels = 0;
    int frequency = 0;
    int bits = 0;
};

// The format chunk's fields, checked against what the reader decodes; empty when they pass.
std::string CheckFormat(std::span<const std::uint8_t> body, Format& f) {
    // Longer chunks pass; the bytes after the first 16 are not read.
    if (body.size() < 16) return "the format chunk is " + std::to_string(body.size()) + " bytes, not 16";
    const std::uint32_t tag = Le(&body[0], 2);
    if (tag != 1) return "format " + std::to_string(tag) + " is not plain PCM";
    f.channels = static_cast<int>(Le(&body[2], 2));
    const std::uint32_t rate = Le(&body[4], 4);
    const std::uint32_t blockAlign = Le(&body[12], 2);
    f.bits = static_cast<int>(Le(&body[14], 2));
    if (f.channels != 1 && f.channels != 2) return std::to_string(f.channels) + " channels (1 or 2 are read)";
    if (f.bits != 8 && f.bits != 16) return std::to_string(f.bits) + "-bit samples (8 or 16 are read)";
    // Compared while unsigned, so a huge rate cannot turn negative in the cast to int.
    if (rate == 0 || rate > static_cast<std::uint32_t>(WavReader::kMaxFrequency))
        return "a sample rate of " + std::to_string(rate) + " Hz";
    f.frequency = static_cast<int>(rate);
    // Stereo at 16 bits must say 2 * 16 / 8 = 4 bytes per frame.
    if (blockAlign != static_cast<std::uint32_t>(f.channels * f.bits / 8))
        return "a block size of " + std::to_string(blockAlign) + " bytes for " + std::to_string(f.channels) +
               " channels of " + std::to_string(f.bits) + " bits";
    return {};
}

}  // namespace

std::optional<WavReader::Sound> WavReader::Read(std::span<const std::uint8_t> bytes, std::string* error) {
    if (bytes.size() < 12 || !Is(&bytes[0], "RIFF") || !Is(&bytes[8], "WAVE"))
        return Fail(error, "not a RIFF/WAVE file");
    // The chunks are walked within the bytes there are; the RIFF header's own size is not trusted.
    std::optional<Format> format;
    std::size_t at = 12;
    // The offset never passes the end, so this unsigned subtraction cannot wrap; fewer than 8
    // bytes left cannot hold a chunk header.
    while (bytes.size() - at >= 8) {
        const std::uint8_t* header = &bytes[at];
        const std::uint64_t size = Le(header + 4, 4);
        const std::size_t bodyAt = at + 8;
        // After this check the size fits the bytes in hand, so the cast and the subspan below stay
        // in range.
        if (size > bytes.size() - bodyAt)
            return Fail(error, "the " + ChunkName(header) + " chunk (" + std::to_string(size) +
                                   " bytes) runs past the end of the file");
        const auto body = bytes.subspan(bodyAt, static_cast<std::size_t>(size));
        // Only the first format chunk counts; a later one is skipped like an unknown chunk.
        if (Is(header, "fmt ") && !format) {
            Format f;
            if (std::string why = CheckFormat(body, f); !why.empty()) return Fail(error, why);
            format = f;
        } else if (Is(header, "data")) {
            if (!format) return Fail(error, "the data chunk comes before the format chunk");
            // For 10 bytes of 16-bit stereo: 10 / 4 = 2 whole frames, times 2 channels = 4
            // samples.
            const std::size_t frameBytes = static_cast<std::size_t>(format->channels * format->bits / 8);
            // A last frame cut short is left out.
            const std::size_t count = body.size() / frameBytes * static_cast<std::size_t>(format->channels);
            if (count == 0) return Fail(error, "the data chunk holds no samples");
            Sound sound;
            sound.frequency = format->frequency;
            sound.channels = format->channels;
            sound.samples.resize(count);
            if (format->bits == 8) {
                // Unsigned with 128 as silence: 0 gives -1, 128 gives 0, 255 gives about 0.992.
                for (std::size_t i = 0; i < count; ++i)
                    sound.samples[i] = (static_cast<float>(body[i]) - 128.f) / 128.f;
            } else {
                for (std::size_t i = 0; i < count; ++i) {
                    // The cast to a signed 16-bit value restores the sign: FF FF becomes -1, not
                    // 65535.
                    const auto v = static_cast<std::int16_t>(Le(&body[2 * i], 2));
                    sound.samples[i] = static_cast<float>(v) / 32768.f;
                }
            }
            return sound;
        }
        // Chunks of odd size are followed by a pad byte (which a file may leave out at its end).
        at = bodyAt + static_cast<std::size_t>(size);
        if ((size & 1) && at < bytes.size()) ++at;
    }
    return Fail(error, format ? "no data chunk" : "no format chunk");
}

std::optional<WavReader::Sound> WavReader::ReadFile(const std::string& path, std::string* error) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail(error, "cannot open it: " + ec.message());
    if (size > kMaxFileBytes)
        return Fail(error,
                    "it is " + std::to_string(size) + " bytes, more than " + std::to_string(kMaxFileBytes));
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        return Fail(error, "cannot read it");
    return Read(bytes, error);
}

}  // namespace engine
