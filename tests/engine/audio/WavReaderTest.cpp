/*
 * Checks the WAV decoder on files built byte by byte in memory, and then on the shipped clips. The
 * builders nest: bodies become chunks, and Wav wraps finished chunks in a RIFF header, so a case
 * spells out only what differs from a plain mono 16-bit file. One table holds files that must
 * decode to exact samples, another files that must be refused with a given reason. A further test
 * feeds every shortened form of one file to the reader.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/audio/WavReader.h"

using engine::WavReader;

namespace {
using Bytes = std::vector<std::uint8_t>;

void Put(Bytes& b, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// The size field holds the body's length without the pad byte, as RIFF has it. Passing pad as
// false leaves an odd body unpadded, for a chunk that ends the file.
Bytes Chunk(const char* id, const Bytes& body, bool pad = true) {
    Bytes b(id, id + 4);
    Put(b, static_cast<std::uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    if (pad && body.size() % 2) b.push_back(0);
    return b;
}

// The defaults describe a valid format, so a case names only the fields it changes.
struct Fmt {
    std::uint32_t tag = 1, channels = 1, rate = 11025, bits = 16;
    int blockAlign = -1;  // -1: channels * bits / 8
    std::size_t size = 16;
};

Bytes FmtChunk(const Fmt& f) {
    // Two channels of 16 bits give 2 x 16 / 8 = 4. A value set by the case, 0 included, is written
    // as it stands, even where it contradicts the other fields.
    const std::uint32_t align =
        f.blockAlign >= 0 ? static_cast<std::uint32_t>(f.blockAlign) : f.channels * f.bits / 8;
    Bytes body;
    Put(body, f.tag, 2);
    Put(body, f.channels, 2);
    Put(body, f.rate, 4);
    Put(body, f.rate * align, 4);
    Put(body, align, 2);
    Put(body, f.bits, 2);
    // Cuts or extends the 16 bytes written above: a size of 14 loses the bits field, while 18 and
    // 40 add zeros after it.
    body.resize(f.size, 0);
    return Chunk("fmt ", body);
}

Bytes Wav(const std::vector<Bytes>& chunks) {
    Bytes body{'W', 'A', 'V', 'E'};
    for (const auto& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b{'R', 'I', 'F', 'F'};
    // The RIFF size covers WAVE and the chunks, but not the 8 bytes of id and size in front.
    Put(b, static_cast<std::uint32_t>(body.size()), 4);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

Bytes Samples16(std::initializer_list<int> values) {
    Bytes b;
    // Going through 16 bits first keeps a negative value's two's complement pattern: -1 becomes
    // 0xFFFF and is stored as FF FF.
    for (const int v : values) Put(b, static_cast<std::uint32_t>(static_cast<std::uint16_t>(v)), 2);
    return b;
}

Bytes Data16(std::initializer_list<int> values) {
    return Chunk("data", Samples16(values));
}

Bytes WithRiffSize(Bytes b, std::uint32_t size) {
    // Overwrites bytes 4 to 7, the RIFF size, so b must already hold at least 8 bytes.
    for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
    return b;
}
}  // namespace

// 16-bit samples are divided by 32768; 8-bit ones are unsigned with their zero at 128, so 192
// gives (192 - 128) / 128 = 0.5. In both kinds the lowest value reaches -1 and the highest stays
// just under 1.
TEST(WavReader, DecodesPlainPcmOfEachKind) {
    const Bytes list = Chunk("LIST", {'I', 'N', 'F', 'O', 'x'});  // odd: a pad byte follows
    // Bytes that do not fill a frame are dropped. Stereo 16-bit data of 0, 64, 0, 32, 7 holds one
    // 4-byte frame, 0x4000 and 0x2000, or 0.5 and 0.25, and the 7 is left out.
    struct Case {
        const char* what;
        Bytes file;
        int frequency, channels;
        std::vector<float> samples;
    } cases[] = {
        {"16-bit mono",
         Wav({FmtChunk({}), Data16({0, 16384, -32768, 32767})}),
         11025,
         1,
         {0.f, 0.5f, -1.f, 32767.f / 32768}},
        {"16-bit stereo",
         Wav({FmtChunk({.channels = 2, .rate = 44100}), Data16({-16384, 8192})}),
         44100,
         2,
         {-0.5f, 0.25f}},
        {"8-bit mono",
         Wav({FmtChunk({.rate = 8000, .bits = 8}), Chunk("data", {0, 128, 192, 255})}),
         8000,
         1,
         {-1.f, 0.f, 0.5f, 127.f / 128}},
        {"8-bit stereo, odd data",
         Wav({FmtChunk({.channels = 2, .bits = 8}), Chunk("data", {64, 128, 255})}),
         11025,
         2,
         {-0.5f, 0.f}},
        {"chunks before and between",
         Wav({list, FmtChunk({}), list, Data16({100})}),
         11025,
         1,
         {100.f / 32768}},
        {"a longer format chunk", Wav({FmtChunk({.size = 18}), Data16({-1})}), 11025, 1, {-1.f / 32768}},
        {"a cut last frame",
         Wav({FmtChunk({.channels = 2}), Chunk("data", {0, 64, 0, 32, 7})}),
         11025,
         2,
         {0.5f, 0.25f}},
        {"a RIFF size that is wrong",
         WithRiffSize(Wav({FmtChunk({}), Data16({16384})}), 4),
         11025,
         1,
         {0.5f}},
        {"an odd data chunk at the end without its pad",
         Wav({FmtChunk({.bits = 8}), Chunk("data", {0, 255, 128}, false)}),
         11025,
         1,
         {-1.f, 127.f / 128, 0.f}},
        {"bytes after the data",
         [] {
             Bytes b = Wav({FmtChunk({}), Data16({16384})});
             // Added after the RIFF size was written, and too short for a chunk header of 8 bytes;
             // the sound before it must still be read.
             b.insert(b.end(), {'j', 'u', 'n', 'k', 0xFF, 0xFF});
             return b;
         }(),
         11025,
         1,
         {0.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        const auto sound = WavReader::Read(c.file, &error);
        // Stops the test here, since the lines below dereference the result.
        ASSERT_TRUE(sound) << error;
        EXPECT_EQ(sound->frequency, c.frequency);
        EXPECT_EQ(sound->channels, c.channels);
        // Exact comparison works because each expected value is a small integer over a power of
        // two, which a float holds without rounding.
        EXPECT_EQ(sound->samples, c.samples);
    }
}

TEST(WavReader, RefusesWhatItCannotReadWithTheReason) {
    const Bytes good = Wav({FmtChunk({}), Data16({1, 2})});
    Bytes huge = Wav({FmtChunk({}), Chunk("LIST", {1, 2})});
    // The file ends with the chunk's 4 size bytes and 2 body bytes, so the size starts 6 from the
    // end. Four times 0xFF reads as 4294967295, a length that would wrap round if added to a
    // 32-bit position.
    for (int i = 0; i < 4; ++i) huge[huge.size() - 6 + i] = 0xFF;  // the LIST chunk claims 4 GB
    // Each reason is only a part of the expected message, so the words around it may change
    // without breaking the case.
    struct Case {
        const char* what;
        Bytes file;
        const char* reason;
    } cases[] = {
        {"nothing", {}, "not a RIFF/WAVE file"},
        {"a RIFF header only", Bytes(good.begin(), good.begin() + 8), "not a RIFF/WAVE file"},
        {"another RIFF form",
         [&] {
             // Byte 8 is the first letter of the form name, so WAVE becomes AAVE while the RIFF id
             // stays intact.
             Bytes b = good;
             b[8] = 'A';
             return b;
         }(),
         "not a RIFF/WAVE file"},
        {"float samples", Wav({FmtChunk({.tag = 3, .bits = 32}), Data16({1, 2})}),
         "format 3 is not plain PCM"},
        {"an extensible format", Wav({FmtChunk({.tag = 0xFFFE, .size = 40}), Data16({1})}),
         "format 65534 is not plain PCM"},
        {"three channels", Wav({FmtChunk({.channels = 3}), Data16({1, 2, 3})}), "3 channels"},
        {"no channels", Wav({FmtChunk({.channels = 0}), Data16({1})}), "0 channels"},
        {"24-bit samples", Wav({FmtChunk({.bits = 24}), Data16({1, 2, 3})}), "24-bit samples"},
        {"no sample rate", Wav({FmtChunk({.rate = 0}), Data16({1})}), "a sample rate of 0 Hz"},
        {"a sample rate out of range", Wav({FmtChunk({.rate = 1000000}), Data16({1})}),
         "a sample rate of 1000000"},
        {"a block size that does not fit", Wav({FmtChunk({.blockAlign = 4}), Data16({1, 2})}),
         "a block size of 4"},
        {"a short format chunk", Wav({FmtChunk({.size = 14}), Data16({1})}), "the format chunk is 14 bytes"},
        {"the data before the format", Wav({Data16({1}), FmtChunk({})}), "the data chunk comes before"},
        {"no format", Wav({Data16({1})}), "the data chunk comes before"},
        {"no data", Wav({FmtChunk({})}), "no data chunk"},
        {"no chunks", Wav({}), "no format chunk"},
        {"empty data", Wav({FmtChunk({}), Chunk("data", {})}), "holds no samples"},
        {"data shorter than a frame", Wav({FmtChunk({.channels = 2}), Chunk("data", {1, 2, 3})}),
         "holds no samples"},
        {"a data chunk cut short", Bytes(good.begin(), good.end() - 1),
         "the data chunk (4 bytes) runs past the end"},
        {"a chunk that claims more than there is", huge,
         "the LIST chunk (4294967295 bytes) runs past the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(WavReader::Read(c.file, &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// Under the sanitizers, any read past the bytes given fails here.
TEST(WavReader, EveryCutOfAFileReadsOrFailsWithAReason) {
    // The 8 data bytes come last and need no pad, so every shorter length loses something the file
    // needs. The loop starts at 0 bytes and stops before the full size, which would decode.
    const Bytes file = Wav({Chunk("LIST", {'a', 'b', 'c'}), FmtChunk({.channels = 2}), Data16({1, 2, 3, 4})});
    for (std::size_t n = 0; n < file.size(); ++n) {
        const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
        std::string error;
        const auto sound = WavReader::Read(cut, &error);
        EXPECT_FALSE(sound) << n << " bytes read as a sound";
        EXPECT_FALSE(error.empty()) << n;
    }
}

TEST(WavReader, ReadsEveryShippedClipAndRefusesFilesItCannotOpen) {
    int clips = 0;
    // directory_iterator throws when the folder does not exist, so a wrong path fails the test.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(TOLVANNE_CONTENT_DIR) + "/Audio")) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        std::string error;
        const auto sound = WavReader::ReadFile(entry.path().string(), &error);
        ASSERT_TRUE(sound) << error;
        EXPECT_GT(sound->samples.size(), 0u);
        ++clips;
    }
    // Without this, a folder holding no WAV files would pass with nothing checked.
    EXPECT_GT(clips, 0);
    std::string error;
    EXPECT_FALSE(WavReader::ReadFile("/nonexistent/Click.wav", &error));
    EXPECT_NE(error.find("cannot open it"), std::string::npos) << error;
}
