/*
 * Builds WAV files byte by byte, decodes them into clips and plays those clips on sources,
 * measuring sound in stepped frames. WavBytes gives silence of an exact length for the playback
 * tests, while WavOf gives known samples in several layouts for the decoding test. The fixture
 * installs the audio system on the engine before a test makes its sources, and each timing check
 * turns clip seconds into frames at 60 a second. The master volume is reached through static
 * calls, so tests share it and must leave it at 1.
 */
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/Resources.h"
#include "platform/scene/SceneObject.h"
#include "tests/support/TempDataDir.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vexa::test {
namespace {

// A canonical 16-bit PCM WAV file of `frames` frames of silence.
std::vector<std::uint8_t> WavBytes(int frequency, int channels, int frames) {
    std::vector<std::uint8_t> out;
    // Low byte first, as WAV fields are stored, whatever the machine's own byte order: 8000
    // (0x1F40) goes out as 40 1F 00 00.
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::uint16_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    // Two bytes for each sample of each channel: half a second of mono at 8 kHz is 4000 frames, so
    // 8000 bytes.
    auto bytes = static_cast<std::uint32_t>(frames * channels * 2);
    tag("RIFF");
    // The RIFF size leaves out its own tag and size field. What remains before the samples is 4
    // bytes of "WAVE", 24 of format chunk and 8 of data header, which makes 36.
    put32(36 + bytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(frequency));
    // Bytes per second, then bytes per frame; both must agree with the rate, channels and sample
    // width around them. Stereo at 22050 Hz gives 88200 and 4.
    put32(static_cast<std::uint32_t>(frequency * channels * 2));
    put16(static_cast<std::uint16_t>(channels * 2));
    put16(16);
    tag("data");
    put32(bytes);
    for (std::uint32_t i = 0; i < bytes; ++i) out.push_back(0);
    return out;
}

// A WAV file of the given samples: 16-bit PCM, or 8-bit when `eightBit` (each sample's high byte,
// offset as 8-bit WAV is), with a "LIST" chunk after the samples when `trailingChunk`.
std::vector<std::uint8_t> WavOf(const std::vector<std::int16_t>& samples, int channels, bool eightBit,
                                bool trailingChunk) {
    std::vector<std::uint8_t> data;
    for (std::int16_t v : samples) {
        const auto u = static_cast<std::uint16_t>(v);
        if (eightBit) {
            // 8-bit WAV samples are unsigned with silence at 128, so flipping the top bit moves
            // the signed high byte there: 0 becomes 0x80, 256 becomes 0x81 and -256 becomes 0x7F.
            data.push_back(static_cast<std::uint8_t>((u >> 8) ^ 0x80));
        } else {
            data.push_back(static_cast<std::uint8_t>(u));
            data.push_back(static_cast<std::uint8_t>(u >> 8));
        }
    }
    const std::uint16_t bytesPerSample = eightBit ? 1 : 2;
    std::vector<std::uint8_t> out;
    auto put32 = [&](std::size_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto put16 = [&](std::size_t v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    put32(0); // filled in below
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);
    put16(static_cast<std::size_t>(channels));
    put32(11025);
    put32(11025 * static_cast<std::size_t>(channels) * bytesPerSample);
    put16(static_cast<std::size_t>(channels) * bytesPerSample);
    put16(std::size_t{8} * bytesPerSample);
    tag("data");
    put32(data.size());
    for (std::uint8_t byte : data) out.push_back(byte);
    // A chunk of odd length is followed by a pad byte that its own size field does not count, so
    // that the next chunk starts at an even offset.
    if (data.size() % 2) out.push_back(0);
    if (trailingChunk) {
        tag("LIST");
        put32(4);
        tag("INFO");
    }
    // The total is known only now, so the size at offset 4 is patched in place. Ten mono 16-bit
    // samples make 44 + 20 = 64 bytes, and the field holds 56.
    const std::size_t riff = out.size() - 8;
    for (int i = 0; i < 4; ++i) out[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(riff >> (8 * i));
    return out;
}

// Plain 16-bit files are read by the game itself, every other layout by SDL: both give the same
// samples (8-bit ones as closely as they can), rate and channels.
TEST(AudioClipTest, EveryLayoutDecodesToTheSameSamples) {
    // Each value is a multiple of 256, so keeping only the high byte in the 8-bit cases loses
    // nothing. The count is even so that the stereo cases split into five whole frames.
    const std::vector<std::int16_t> samples = {0, 256, -256, 32512, -32768, 512, 1024, -1024, 0, 7936};
    struct Case {
        const char* name;
        int channels;
        bool eightBit, trailingChunk;
    };
    for (const Case& c : {Case{"plain mono", 1, false, false}, Case{"plain stereo", 2, false, false},
                          Case{"another chunk after the samples", 1, false, true}, Case{"8-bit", 1, true, false},
                          Case{"8-bit stereo with a chunk after", 2, true, true}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto clip = AudioClip::DecodeWav(WavOf(samples, c.channels, c.eightBit, c.trailingChunk), "t", error);
        ASSERT_TRUE(clip) << error;
        EXPECT_EQ(clip->Frequency(), 11025);
        EXPECT_EQ(clip->Channels(), c.channels);
        if (!c.eightBit) {
            EXPECT_EQ(clip->Samples(), samples);
            continue;
        }
        // SDL widens 8-bit samples through floats: within one step of the 16-bit value.
        ASSERT_EQ(clip->Samples().size(), samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(clip->Samples()[i], samples[i], 1) << i;
    }
    // A data chunk that runs past the end of the file is not taken as plain either.
    std::vector<std::uint8_t> cut = WavOf(samples, 1, false, false);
    // Two samples are cut off while the header still announces all 20 bytes. Either outcome is
    // accepted below, a shorter clip or a refusal, but a refusal has to come with a reason.
    cut.resize(cut.size() - 4);
    std::string error;
    const auto clip = AudioClip::DecodeWav(cut, "cut", error);
    if (clip) EXPECT_LT(clip->Samples().size(), samples.size());
    else EXPECT_FALSE(error.empty());
}

// The volume is reset both before and after a test, because a value left behind by one test would
// otherwise be heard by the next one in the same process.
class AudioSourceTest : public TestScene {
protected:
    AudioSourceTest() {
        AudioListener::SetVolume(1);
        AudioSystem::Install(engine);
    }
    ~AudioSourceTest() override { AudioListener::SetVolume(1); }

    // A clip of exactly `seconds` at 8 kHz.
    static std::shared_ptr<AudioClip> Clip(double seconds) {
        std::string error;
        auto clip = AudioClip::DecodeWav(WavBytes(8000, 1, static_cast<int>(seconds * 8000)), "test", error);
        // An ASSERT cannot stand here, since it returns without a value and this function must
        // return a clip. After a failure the caller gets the null pointer.
        EXPECT_TRUE(clip) << error;
        return clip;
    }
    AudioSource* MakeSource(std::shared_ptr<AudioClip> clip) {
        // The component is added to an active object before it has a clip, so playOnAwake finds
        // nothing to play and the source stays silent until a test calls Play.
        auto* source = Make("Speaker")->AddComponent<AudioSource>();
        source->clip = std::move(clip);
        return source;
    }
    // Frames stepped until the source stops, at most `limit`.
    int FramesUntilSilent(AudioSource& source, int limit = 1000) {
        // The state is checked before each step, so a source that is already silent gives 0. The
        // limit ends the loop for a source that never stops, such as a looping one.
        int frames = 0;
        while (source.IsPlaying() && frames < limit) {
            StepFrames(1);
            ++frames;
        }
        return frames;
    }
};

TEST_F(AudioSourceTest, PlaysForItsClipsLengthOfGameClock) {
    AudioSource* source = MakeSource(Clip(0.5));
    EXPECT_TRUE(AudioSystem::Find(engine)->IsSilent());
    EXPECT_FLOAT_EQ(source->clip->Length(), 0.5f);
    EXPECT_FALSE(source->IsPlaying()) << "playOnAwake needs the clip set before the source wakes";
    source->Play();
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(FramesUntilSilent(*source), 30); // 0.5 s at 60 frames a second
    // Once the sound has ended the position reads 0 again, not the clip's length.
    EXPECT_EQ(source->Time(), 0);
}

TEST_F(AudioSourceTest, PlayRestartsFromTheStartAndStopEndsAtOnce) {
    AudioSource* source = MakeSource(Clip(0.5));
    source->Play();
    StepFrames(18); // 0.3 s in
    EXPECT_NEAR(source->Time(), 0.3f, 1e-4f);
    source->Play();
    EXPECT_EQ(source->Time(), 0);
    // The full 30 frames, not the 12 that were left when Play was called again.
    EXPECT_EQ(FramesUntilSilent(*source), 30);
    source->Play();
    StepFrames(5);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    // One more frame shows that the audio update does not bring a stopped sound back.
    StepFrames(1);
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, BusyStateFollowsLoopingActivationAndPause) {
    AudioSource* looping = MakeSource(Clip(0.1));
    looping->loop = true;
    looping->Play();
    // The clip lasts 6 frames, so 60 frames take it well past its first end.
    StepFrames(60);
    EXPECT_TRUE(looping->IsPlaying());
    looping->Stop();
    EXPECT_FALSE(looping->IsPlaying());

    AudioSource* source = MakeSource(Clip(1));
    source->Play();
    StepFrames(3);
    source->Object().SetActive(false); // a hidden source falls silent
    EXPECT_FALSE(source->IsPlaying());

    // Sound goes on in real time while the game is paused.
    source->Object().SetActive(true);
    // Play starts the clip from its beginning, so the whole 60 frames are expected although 3 were
    // heard before.
    source->Play();
    // The game clock stands still at scale 0. If sources counted scaled time, the loop below would
    // run to its limit of 1000.
    engine.SetTimeScale(0);
    EXPECT_EQ(FramesUntilSilent(*source), 60);
    engine.SetTimeScale(1);

    // A clip set in the data before the source wakes plays at once.
    SceneObject* holder = Make("Holder");
    // An inactive object puts off the component's waking, which leaves time to set the clip before
    // SetActive(true) starts it.
    holder->SetActive(false);
    auto* awake = holder->AddComponent<AudioSource>();
    awake->clip = Clip(0.25);
    holder->SetActive(true);
    EXPECT_TRUE(awake->IsPlaying());
    EXPECT_EQ(FramesUntilSilent(*awake), 15);
}

TEST_F(AudioSourceTest, CopiesTakeTheSettingsNotTheSound) {
    AudioSource* source = MakeSource(Clip(0.5));
    source->volume = 0.3f;
    source->playOnAwake = false; // else the copy starts its own sound as it wakes
    source->Play();
    StepFrames(6);
    SceneObject* copy = scene.Instantiate(source->Object());
    auto* copied = copy->GetComponent<AudioSource>();
    EXPECT_EQ(copied->volume, 0.3f);
    EXPECT_TRUE(copied->clip);
    EXPECT_FALSE(copied->IsPlaying());
    copied->Stop();
    EXPECT_TRUE(source->IsPlaying());
    copied->Play();
    // 30 frames less the 6 already played. Stopping and starting the copy has not moved the
    // original, and the copy, begun 6 frames later in its clip, still has sound left afterwards.
    EXPECT_EQ(FramesUntilSilent(*source), 24);
    EXPECT_TRUE(copied->IsPlaying());
}

TEST_F(AudioSourceTest, MasterVolumeIsClampedAndKeptAcrossSceneLoads) {
    struct Case {
        float set, expected;
    };
    // Values outside 0 to 1 are pulled to the nearer end, and both ends themselves are kept.
    for (Case c : {Case{0.25f, 0.25f}, Case{-1, 0}, Case{3, 1}, Case{0, 0}, Case{1, 1}}) {
        AudioListener::SetVolume(c.set);
        EXPECT_EQ(AudioListener::Volume(), c.expected) << c.set;
    }
    // 0.5 differs from the fixture's 1 and from both clamping ends, so reading it back shows that
    // the scene change did not reset it.
    AudioListener::SetVolume(0.5f);
    engine.RegisterScene("Empty", [](Scene&) {});
    engine.LoadScene("Empty");
    StepFrames(1);
    EXPECT_EQ(AudioListener::Volume(), 0.5f);
}

TEST(AudioClipTest, LoadsFromWavFilesAndBadFilesSayWhy) {
    // The game's own clips load through the resource store.
    EngineOptions options;
    // The assets folder is fixed when the engine is built, so this test makes its own engine
    // instead of using the fixture's.
    options.assetsDir = VEXA_SOURCE_ASSETS;
    Engine engine(options);
    AudioSystem::Install(engine);
    auto click = Resources::Load<AudioClip>("click");
    ASSERT_TRUE(click);
    EXPECT_GT(click->Length(), 0.01f);
    EXPECT_LT(click->Length(), 5.0f);
    EXPECT_FALSE(Resources::Load<AudioClip>("noSuchClip"));

    const test::TempDataDir folder("audio");
    const std::filesystem::path& dir = folder.path;
    // The first four bytes are right, so the reader has to look further to refuse the file.
    std::ofstream(dir / "bad.wav", std::ios::binary) << "RIFF but not really";
    std::string error;
    EXPECT_FALSE(AudioClip::LoadWav(dir / "bad.wav", error));
    EXPECT_FALSE(error.empty());
    // Cleared so that the next check cannot pass on the text left by the previous one.
    error.clear();
    EXPECT_FALSE(AudioClip::LoadWav(dir / "missing.wav", error));
    EXPECT_FALSE(error.empty());

    // Stereo 22.05 kHz: length counts frames, not samples.
    auto bytes = WavBytes(22050, 2, 22050);
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before LoadWav opens it.
    std::ofstream(dir / "stereo.wav", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    auto stereo = AudioClip::LoadWav(dir / "stereo.wav", error);
    ASSERT_TRUE(stereo) << error;
    EXPECT_EQ(stereo->Channels(), 2);
    EXPECT_FLOAT_EQ(stereo->Length(), 1.0f);
}

} // namespace
} // namespace vexa::test
