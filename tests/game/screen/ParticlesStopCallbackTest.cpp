/*
 * Checks that a pooled particle effect goes back to the object pool by itself once it has stopped.
 * The fixture builds a template with a short burst, and the tests spawn copies of it or of a
 * template of their own. FramesUntilReturned then steps the engine until the pool no longer counts
 * the copy as spawned. Changes to the template must come before Spawn, because the copy takes its
 * settings from there.
 */
#include "game/screen/ParticlesStopCallback.h"
#include "platform/data/SceneFile.h"
#include "platform/render/ParticleSystem.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace vexa::test {

namespace {

// Pooled sparks: one burst of short-lived particles.
class PooledSparks : public TestScene {
protected:
    SceneObject* sparks = nullptr;

    void SetUp() override {
        sparks = scene.CreateTemplate("Sparks");
        auto* effect = sparks->AddComponent<ParticleSystem>();
        effect->duration = 0.1f;
        // With no steady emission, the five burst particles alone decide how long the effect
        // lasts.
        effect->rateOverTime = 0;
        effect->bursts = {{0, 5}};
        effect->startLifetime = {0.2f, 0.2f};
        effect->stopAction = ParticleStopAction::Callback;
        sparks->AddComponent<ParticlesStopCallback>();
    }

    // Steps until the object leaves the pool's hands; checks that it never stays spawned with a
    // stopped effect at the end of a frame. Returns the frames it took, or -1.
    int FramesUntilReturned(SceneObject* o, int limit = 120) {
        auto* effect = o->GetComponent<ParticleSystem>();
        for (int frame = 1; frame <= limit; ++frame) {
            StepFrames(1);
            // The pool is asked first, since an effect that has just been returned may rightly
            // have stopped playing.
            if (!engine.Pool().IsSpawned(o)) return frame;
            EXPECT_TRUE(effect->IsPlaying()) << "stopped but still out of the pool at frame " << frame;
        }
        return -1;
    }
};

TEST_F(PooledSparks, GoesBackToThePoolTheFrameItsEffectStopsAndIsReusedFresh) {
    SceneObject* first = engine.Pool().Spawn(*sparks, {1, 2, 3});
    StepFrames(1);
    EXPECT_GT(first->GetComponent<ParticleSystem>()->ParticleCount(), 0);
    // The burst's particles live 0.2 s, past the 0.1 s of emission: back after 12 frames or so.
    const int frames = 1 + FramesUntilReturned(first);
    // The added 1 is the frame stepped before the particle count was read. At 60 frames a second
    // 0.2 s is 12 frames; a -1 from the helper would become 0 and fail here.
    EXPECT_GE(frames, 11);
    EXPECT_LE(frames, 14);
    EXPECT_FALSE(first->IsActiveSelf());

    SceneObject* again = engine.Pool().Spawn(*sparks, {0, 0, 0});
    // The same pointer proves reuse instead of a second copy.
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->GetComponent<ParticleSystem>()->IsPlaying());
    EXPECT_GT(FramesUntilReturned(again), 0);
}

TEST_F(PooledSparks, AStoppedLoopingEffectReturnsOnceItsParticlesHaveDied) {
    sparks->GetComponent<ParticleSystem>()->looping = true;
    SceneObject* o = engine.Pool().Spawn(*sparks, {0, 0, 0});
    // 60 frames are 1 s, ten times the emission time, so only looping can have kept the object
    // out.
    StepFrames(60);
    ASSERT_TRUE(engine.Pool().IsSpawned(o));
    // Stop ends emission but leaves live particles, at most 0.2 s or 12 frames of them. The effect
    // must still count as playing until they are gone, or the helper's check fails.
    o->GetComponent<ParticleSystem>()->Stop();
    const int frames = FramesUntilReturned(o);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 14);
}

TEST_F(PooledSparks, AnEffectThatWouldNotReportItsStopIsMadeTo) {
    for (const ParticleStopAction action : {ParticleStopAction::None, ParticleStopAction::Disable}) {
        sparks->GetComponent<ParticleSystem>()->stopAction = action;
        SceneObject* o = engine.Pool().Spawn(*sparks, {0, 0, 0});
        EXPECT_GT(FramesUntilReturned(o), 0);
        EXPECT_EQ(o->GetComponent<ParticleSystem>()->stopAction, ParticleStopAction::Callback);
        // Without this the next pass could get the previous copy back, whose stopAction has
        // already been changed to Callback.
        engine.Pool().Clear();
    }
}

TEST_F(PooledSparks, WorksWhicheverOfTheTwoComponentsComesFirst) {
    SceneObject* flash = scene.CreateTemplate("Flash");
    // The callback is added before there is an effect beside it, and stopAction is not set, so the
    // setup cannot depend on finding the effect at once.
    flash->AddComponent<ParticlesStopCallback>();
    auto* effect = flash->AddComponent<ParticleSystem>();
    effect->duration = 0.05f;
    effect->bursts = {{0, 2}};
    effect->startLifetime = {0.1f, 0.1f};
    SceneObject* o = engine.Pool().Spawn(*flash, {0, 0, 0});
    EXPECT_GT(FramesUntilReturned(o), 0);
}

TEST_F(PooledSparks, TemplateFilesSetItUp) {
    constexpr const char* kTemplate = R"({"name": "Dust", "components": [
        {"type": "ParticleSystem", "fields": {"duration": 0.1, "rateOverTime": 0,
          "bursts": [{"time": 0, "count": 3}], "startLifetime": [0.1, 0.1], "stopAction": "Callback"}},
        {"type": "ParticlesStopCallback"}]})";
    std::vector<AssetError> errors;
    SceneObject* dust = SceneFile::ParseTemplate(scene, kTemplate, "Dust.json", errors);
    ASSERT_NE(dust, nullptr) << (errors.empty() ? "" : errors[0].ToString());
    SceneObject* o = engine.Pool().Spawn(*dust, {0, 0, 0});
    ASSERT_NE(o->GetComponent<ParticlesStopCallback>(), nullptr);
    EXPECT_GT(FramesUntilReturned(o), 0);
}

} // namespace
} // namespace vexa::test
