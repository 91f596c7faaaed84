/*
 * Tests sound from loading clips, through sources playing on the engine's clock, down to mixed
 * samples. Small WAV and Ogg files are written into a scoped content folder and loaded by name,
 * while the timing tests use silent clips and advance the engine by hand. The device tests switch
 * on a virtual device and call Mix themselves, so they can read exact output. Device, listener and
 * time scale are static state, so a test that changes them sets them back before it ends.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/MediaTestSupport.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/diag/Debug.h"

using namespace engine;
using namespace engine::testing;

namespace {
// Writes the low bytes of v, least significant first, as both file formats store numbers: 22050
// (0x5622) in 2 bytes becomes 22 56.
void Put(std::ofstream& o, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) o.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Writes 16-bit PCM with the same value in every sample, so a test knows what any position decodes
// to.
void WriteWav(const std::string& path, int rate, int channels, int frames, std::int16_t value) {
    std::ofstream o(path, std::ios::binary);
    const std::uint32_t data = static_cast<std::uint32_t>(frames * channels * 2);
    o << "RIFF";
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of format chunk and 8 of data
    // chunk header, 36 in all, plus the samples.
    Put(o, 36 + data, 4);
    o << "WAVEfmt ";
    Put(o, 16, 4);
    Put(o, 1, 2);
    Put(o, static_cast<std::uint32_t>(channels), 2);
    Put(o, static_cast<std::uint32_t>(rate), 4);
    // Bytes per second, then bytes per frame: 22050 Hz in stereo gives 22050 x 2 x 2 = 88200 and 2
    // x 2 = 4.
    Put(o, static_cast<std::uint32_t>(rate * channels * 2), 4);
    Put(o, static_cast<std::uint32_t>(channels * 2), 2);
    Put(o, 16, 2);
    o << "data";
    Put(o, data, 4);
    for (int i = 0; i < frames * channels; ++i) Put(o, static_cast<std::uint16_t>(value), 2);
}

// One page with a Vorbis identification header and a last page whose granule gives the length.
void WriteOgg(const std::string& path, int rate, std::uint64_t granule) {
    std::ofstream o(path, std::ios::binary);
    auto page = [&](std::uint64_t gran, const std::string& packet) {
        o << "OggS";
        o.put(0);
        o.put(2);
        // The granule has 64 bits and Put takes 32, so it goes out as two halves, the low one
        // first.
        Put(o, static_cast<std::uint32_t>(gran & 0xFFFFFFFF), 4);
        Put(o, static_cast<std::uint32_t>(gran >> 32), 4);
        Put(o, 1, 4);  // serial
        Put(o, 0, 4);  // sequence
        Put(o, 0, 4);  // checksum (not checked)
        // One segment, with its length in a single byte. A length of 255 would mean that the
        // packet goes on in another segment, so packets here must stay below that; the two used
        // have 29 and 10 bytes.
        o.put(1);
        o.put(static_cast<char>(packet.size()));
        o << packet;
    };
    std::string id;
    id.push_back(1);
    id += "vorbis";
    id.append(4, '\0');
    id.push_back(2);  // channels
    // The sample rate lands at bytes 12 to 15 of the packet, after the type byte, the name, the
    // four-byte version and the channel count.
    for (int i = 0; i < 4; ++i) id.push_back(static_cast<char>((rate >> (8 * i)) & 0xFF));
    id.append(13, '\0');
    page(0, id);
    page(granule, std::string(10, 'x'));
}

AudioSource* MakeSource(const AudioClipPtr& clip) {
    auto* src = GameObject::Create("sfx")->AddComponent<AudioSource>();
    src->clip = clip;
    return src;
}
}  // namespace

TEST(AudioClip, LoadsWavAndOggLengthsOrFallsBackToSilence) {
    ScopedContentDir content;
    // 11025 frames at 22050 Hz last 0.5 s, and a sample of 16384 decodes to 16384 / 32768 = 0.5.
    WriteWav(content.path("Audio/pop.wav"), 22050, 2, 11025, 16384);
    // 132300 + 22050 = 154350 samples at 44100 Hz last 3.5 s.
    WriteOgg(content.path("Audio/music.ogg"), 44100, 44100 * 3 + 22050);
    const AudioClipPtr pop = AudioClip::Load("pop");
    ASSERT_TRUE(pop);
    EXPECT_EQ(pop->name(), "pop");
    EXPECT_NEAR(pop->length(), 0.5f, 1e-4);
    EXPECT_EQ(pop->frequency(), 22050);
    EXPECT_EQ(pop->channels(), 2);
    // Counts frames, not single values: the stereo file holds 22050 of those.
    EXPECT_EQ(pop->samples(), 11025);
    ASSERT_TRUE(pop->hasSampleData());
    EXPECT_NEAR(pop->data()[0], 0.5f, 1e-3);
    // A second load of the same name returns the same clip object.
    EXPECT_EQ(AudioClip::Load("pop"), pop);

    const AudioClipPtr music = AudioClip::Load("music");
    EXPECT_NEAR(music->length(), 3.5f, 1e-4);
    EXPECT_EQ(music->channels(), 2);
    EXPECT_FALSE(music->hasSampleData());

    // A name without a file still gives a usable clip, so callers need no null check; its empty
    // source path tells it apart from a loaded one.
    const AudioClipPtr none = AudioClip::Load("missing");
    EXPECT_FLOAT_EQ(none->length(), AudioClip::kNominalLength);
    EXPECT_TRUE(none->sourcePath().empty());
    EXPECT_NE(none->GetInstanceID(), pop->GetInstanceID());
}

TEST(AudioClip, ADamagedWavIsLoggedAndPlaysAsSilence) {
    ScopedContentDir content;
    WriteWav(content.path("Audio/whole.wav"), 11025, 1, 100, 1000);
    std::ifstream in(content.path("Audio/whole.wav"), std::ios::binary);
    const std::string whole((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The cut case loses 10 of its 200 sample bytes while its data chunk still claims 200.
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut", whole.substr(0, whole.size() - 10), "runs past the end of the file"},
        {"text", "not a sound", "not a RIFF/WAVE file"},
        {"empty", "", "not a RIFF/WAVE file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = content.path(std::string("Audio/") + c.name + ".wav");
        std::ofstream(path, std::ios::binary) << c.bytes;
        // Made anew for each case, so the single warning counted below belongs to this load alone.
        LogCapture log;
        const AudioClipPtr clip = AudioClip::Load(c.name);
        ASSERT_TRUE(clip);
        EXPECT_FALSE(clip->hasSampleData());
        EXPECT_FLOAT_EQ(clip->length(), AudioClip::kNominalLength);
        EXPECT_EQ(log.count(LogType::Warning), 1u);
        EXPECT_TRUE(log.contains("[Audio] Cannot read " + path + ": "))
            << ::testing::PrintToString(log.messages());
        EXPECT_TRUE(log.contains(c.reason)) << ::testing::PrintToString(log.messages());
    }
}

TEST(AudioSource, PlaysForTheClipLengthOnTheUnscaledClock) {
    Engine e;
    AudioSource* src = MakeSource(AudioClip::CreateSilent("two", 2));
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    Time::setTimeScale(0);  // sound does not slow with game time
    e.RunFrames(114);       // 1.9 s
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 1.9f, 0.02);
    // Twelve more frames bring the clock to 2.1 s, past the 2 s clip.
    e.RunFrames(12);
    EXPECT_FALSE(src->isPlaying());
    Time::setTimeScale(1);

    // At double pitch the 2 s clip is over after 1 s.
    src->pitch = 2;
    src->Play();
    e.RunFor(1.1);
    EXPECT_FALSE(src->isPlaying());

    src->pitch = 1;
    src->loop = true;
    src->Play();
    // 5.5 s is two full rounds of the 2 s clip and 1.5 s of the third.
    e.RunFor(5.5);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(src->time(), 1.5f, 0.05);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(src->time(), 0);
}

TEST(AudioSource, PauseListenerPauseOneShotsAndDisable) {
    Engine e;
    AudioSource* src = MakeSource(AudioClip::CreateSilent("one", 1));
    src->Play();
    e.RunFor(0.5);
    src->Pause();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_TRUE(src->isPaused());
    // Longer than the whole clip, so the source could not resume below if its clock had kept
    // running.
    e.RunFor(2);
    src->UnPause();
    EXPECT_TRUE(src->isPlaying());
    // The listener's pause freezes the position too, but the source still reports that it is
    // playing, unlike after its own Pause.
    AudioListener::setPause(true);
    e.RunFor(2);
    EXPECT_TRUE(src->isPlaying());
    AudioListener::setPause(false);
    EXPECT_NEAR(src->time(), 0.5f, 0.05);

    src->PlayOneShot(AudioClip::CreateSilent("blip", 0.3f));
    src->PlayOneShot(AudioClip::CreateSilent("blip2", 0.6f));
    EXPECT_EQ(src->oneShotCount(), 2);
    // At 0.4 s the 0.3 s one-shot is over and the 0.6 s one is not; at 0.7 s both are.
    e.RunFor(0.4);
    EXPECT_EQ(src->oneShotCount(), 1);
    e.RunFor(0.3);
    EXPECT_EQ(src->oneShotCount(), 0);

    src->Play();
    src->gameObject()->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    // Set while the object is inactive, so it is the activation on the next line that starts the
    // sound.
    src->playOnAwake = true;
    src->gameObject()->SetActive(true);
    EXPECT_TRUE(src->isPlaying());
    // Volume is capped at 1, which also leaves the static listener at full volume.
    AudioListener::setVolume(3);
    EXPECT_EQ(AudioListener::volume(), 1);
}

TEST(AudioDevice, MixesVoicesWithVolumePitchAndEnd) {
    AudioDevice::SetVirtual(true);
    const AudioClipPtr tone = AudioClip::FromSamples("tone", std::vector<float>(100, 0.5f), 1000, 1);
    EXPECT_NEAR(tone->length(), 0.1f, 1e-6);
    const int v = AudioDevice::Start(tone, 0.5f, 1, false);
    ASSERT_NE(v, 0);
    // 0 means that no voice was started: a silent clip has no samples to mix.
    EXPECT_EQ(AudioDevice::Start(AudioClip::CreateSilent("quiet", 1), 1, 1, false), 0);
    std::vector<float> out(2 * 60, 0.f);
    AudioDevice::Mix(out.data(), 60, 1000, 2);
    // Sample 0.5 times voice volume 0.5; the mono clip reaches both output channels alike.
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.25f);
    AudioListener::setVolume(0.5f);
    // Cleared so that the values read next come from this call alone.
    std::fill(out.begin(), out.end(), 0.f);
    AudioDevice::Mix(out.data(), 60, 1000, 2);
    EXPECT_FLOAT_EQ(out[0], 0.125f);
    // The first call used 60 of the clip's 100 frames, so 40 are left, and frame 39 is the last
    // with sound. The listener's volume halves 0.25 to 0.125.
    EXPECT_FLOAT_EQ(out[2 * 39], 0.125f);
    EXPECT_FLOAT_EQ(out[2 * 40], 0.f);  // the clip's 100 frames are over
    EXPECT_FALSE(AudioDevice::IsActive(v));
    AudioListener::setVolume(1);
    // Double pitch ends in half the frames; paused voices keep their place.
    const int fast = AudioDevice::Start(tone, 1, 2, false);
    AudioDevice::Set(fast, 1, 2, true);
    AudioDevice::Mix(out.data(), 60, 1000, 2);
    EXPECT_TRUE(AudioDevice::IsActive(fast));
    AudioDevice::Set(fast, 1, 2, false);
    std::fill(out.begin(), out.end(), 0.f);
    AudioDevice::Mix(out.data(), 60, 1000, 2);
    // At double pitch 100 frames fill 50 output frames, 0 to 49. Getting all 50 also shows that
    // the paused Mix used up none.
    EXPECT_FLOAT_EQ(out[2 * 49], 0.5f);
    EXPECT_FLOAT_EQ(out[2 * 50], 0.f);
    AudioDevice::SetVirtual(false);
    EXPECT_EQ(AudioDevice::voiceCount(), 0);
}

TEST(AudioDevice, SourcesDriveVoicesWhenTheDeviceIsOn) {
    AudioDevice::SetVirtual(true);
    {
        // Scoped so that the engine is gone before the device is switched off.
        Engine e;
        AudioSource* src =
            MakeSource(AudioClip::FromSamples("tone", std::vector<float>(1000, 0.5f), 1000, 1));
        src->loop = true;
        src->Play();
        EXPECT_EQ(AudioDevice::voiceCount(), 1);
        src->volume = 0.2f;
        // A changed volume reaches the voice when a frame runs, so one is needed before mixing:
        // 0.2 x 0.5 = 0.1. Mute below works the same way.
        e.RunFrame(1.0 / 60);
        std::vector<float> out(2, 0.f);
        AudioDevice::Mix(out.data(), 1, 1000, 2);
        EXPECT_FLOAT_EQ(out[0], 0.1f);
        src->mute = true;
        e.RunFrame(1.0 / 60);
        out = {0, 0};
        AudioDevice::Mix(out.data(), 1, 1000, 2);
        EXPECT_FLOAT_EQ(out[0], 0.f);
        src->Stop();
        EXPECT_EQ(AudioDevice::voiceCount(), 0);
    }
    AudioDevice::SetVirtual(false);
    EXPECT_FALSE(AudioDevice::enabled());
}
