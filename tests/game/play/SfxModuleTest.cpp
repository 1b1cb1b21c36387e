/*
 * Checks how SfxModule turns sound names into clips and hands out AudioSource components to play
 * them. The main fixture attaches in-memory preferences and installs the audio system before it
 * asks GlobalManager for the module, then moves time on by stepping headless frames. PlaySound
 * returns the source it used, so the tests judge a call by that source's clip, time and playing
 * state. A second fixture points the engine at a different asset folder to see the module with its
 * names but no clips.
 */
#include "game/play/SfxModule.h"
#include "game/play/GlobalManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

namespace vexa::test {
namespace {

// The sound player of the progress store, made from the game's own template and clips.
class SfxModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Attach(prefs.get());
        AudioSystem::Install(engine, true);
        sfx = GlobalManager::sfx();
        ASSERT_NE(sfx, nullptr);
        ASSERT_EQ(&sfx->Object(), &GlobalManager::GetInstance()->Object());
    }
    // Prefs was given a raw pointer to the store this fixture owns, so it must let go before the
    // member is destroyed.
    void TearDown() override { Prefs::Attach(nullptr); }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(Engine::kHeadlessFrameTime);
    }
    // Counts 60 frames to the second and adds one for the fraction the cast drops: 0.5 s gives 31
    // frames.
    void StepSeconds(double seconds) { StepFrames(static_cast<int>(seconds * 60.0) + 1); }
    std::vector<AudioSource*> Sources() const { return sfx->Object().GetComponents<AudioSource>(); }

    // Declared before the engine, so it is destroyed after it and outlives the scene's objects.
    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
    SfxModule* sfx = nullptr;
};

TEST_F(SfxModuleTest, NamesMapToTheirClips) {
    const std::pair<const char*, const char*> table[] = {{"spawnBlob", "bulk1"},
                                                         {"killBlob", "bulk2"},
                                                         {"slugMovement", "slugMovement"},
                                                         {"explosion", "explosion"},
                                                         {"electric", "electric"},
                                                         {"suck", "suck"},
                                                         {"fart", "fart2"},
                                                         {"starArrived", "starArrived3"},
                                                         {"goldStar", "goldStar"},
                                                         {"hitInARow1", "hitInARow1"},
                                                         {"hitInARow2", "hitInARow2"},
                                                         {"hitInARow3", "hitInARow3"},
                                                         {"water", "waterSplash"},
                                                         {"click", "click"},
                                                         {"coin", "coin"},
                                                         {"teleport", "tel"}};
    // The equal count rules out extra names in the module; the loop alone would notice just the
    // missing ones.
    EXPECT_EQ(sfx->sfxList.size(), std::size(table));
    for (const auto& [name, clip] : table) {
        ASSERT_TRUE(sfx->sfxList.contains(name)) << name;
        ASSERT_TRUE(sfx->sfxList.at(name)) << name << " has no clip";
        EXPECT_EQ(sfx->sfxList.at(name)->Name(), clip) << name;
    }
}

TEST_F(SfxModuleTest, BusySourcesAreNotTakenAndFreeOnesAreReused) {
    AudioSource* first = sfx->PlaySound("click");
    AudioSource* second = sfx->PlaySound("click");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_EQ(first->clip, sfx->sfxList.at("click"));

    // Both clicks began at the same moment, so both sources are free by now; the next sound must
    // take the first of them.
    StepSeconds(static_cast<double>(sfx->sfxList.at("click")->Length()) + 0.05);
    EXPECT_FALSE(first->IsPlaying());
    EXPECT_EQ(sfx->PlaySound("coin"), first);
    EXPECT_EQ(Sources().size(), 2u) << "sources grow only to the most sounds at once";
}

TEST_F(SfxModuleTest, GivenSourceRestartsWithTheNewClip) {
    // The clip has to be past its start, or the final check for time zero would hold without a
    // restart.
    AudioSource* source = sfx->PlaySound("explosion");
    StepFrames(3);
    ASSERT_GT(source->Time(), 0.0f);
    EXPECT_EQ(sfx->PlaySound("teleport", source), source);
    EXPECT_EQ(source->clip->Name(), "tel");
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_EQ(source->Time(), 0.0f);
}

TEST_F(SfxModuleTest, UnknownNamePlaysNothing) {
    std::string log;
    // The capture points at a local string, so it is taken off before the string dies. The checks
    // in between are EXPECTs, which do not leave the test early.
    Log::SetCapture(&log);
    AudioSource* playing = sfx->PlaySound("click");
    EXPECT_EQ(sfx->PlaySound("nope"), nullptr);
    EXPECT_EQ(sfx->PlaySound("nope", playing), nullptr);
    Log::SetCapture(nullptr);
    EXPECT_EQ(playing->clip->Name(), "click");
    // Neither failed call added a source or disturbed the one given to it.
    EXPECT_EQ(Sources().size(), 1u);
    EXPECT_NE(log.find("no sound named \"nope\""), std::string::npos) << log;
}

// A resource store without the clips: every name is there, empty, and plays nothing.
class SfxModuleWithoutClips : public ::testing::Test {
protected:
    Engine engine{EngineOptions{.assetsDir = std::filesystem::path(VEXA_TEST_FIXTURES) / "game/assets"}};
};

TEST_F(SfxModuleWithoutClips, MissingClipsLeaveEmptyEntries) {
    AudioSystem::Install(engine, true);
    auto* sfx = engine.GetScene().CreateObject("GlobalManager")->AddComponent<SfxModule>();
    EXPECT_EQ(sfx->sfxList.size(), 16u);
    EXPECT_FALSE(sfx->sfxList.at("click"));
    // A known name with an empty clip still yields a source, merely a silent one, whereas an
    // unknown name yields null.
    AudioSource* source = sfx->PlaySound("click");
    ASSERT_NE(source, nullptr);
    EXPECT_FALSE(source->IsPlaying());
}

} // namespace
} // namespace vexa::test
