// The mixer backend on SDL's dummy sound device: its library is opened on first use, and voices
// play, change volume and stop through it; more voices than channels make room for themselves.
#include "platform/audio/MixerAudioBackend.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/MixerLibrary.h"

#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <vector>

namespace vexa {
namespace {

TEST(MixerAudioBackendTest, OpensTheLibraryOnFirstUseAndPlaysVoices) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const char* why = nullptr;
    ASSERT_NE(MixerLibrary::Get(&why), nullptr) << why;
    auto backend = MixerAudioBackend::Open();
    ASSERT_NE(backend, nullptr);
    const AudioClip clip("tone", 22050, 1, std::vector<std::int16_t>(2205, 1000));
    std::vector<AudioBackend::Voice> voices;
    for (int i = 0; i < 40; ++i) voices.push_back(backend->Play(clip, true, 0.5f)); // past the first 16 channels
    for (const AudioBackend::Voice& v : voices) EXPECT_GE(v.channel, 0);
    backend->SetVolume(voices.front(), 0.1f);
    backend->Stop(voices.front());
    // A stopped voice's channel is free for the next one.
    EXPECT_EQ(backend->Play(clip, false, 1.0f).channel, voices.front().channel);
    backend->StopAll();
}

} // namespace
} // namespace vexa
