/*
 * Runs particle effects, trails and animators frame by frame in a test scene and checks their
 * state after set stretches of time. Each fixture builds its objects with short, round durations,
 * so the expected counts and positions can be worked out by hand. Tests change a component, step
 * the scene, then read the result, because most effects of a change appear only at the next
 * update. Stops are observed through a component on the same object as the effect, which stores
 * the frame number of each callback.
 */
#include "platform/render/AnimationClip.h"
#include "platform/render/Animator.h"
#include "platform/render/AnimatorController.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "tests/support/TestScene.h"

namespace vexa::test {
namespace {

// Notes the frame in which the engine reported the effect's stop.
class StopRecorder final : public Component {
public:
    // One entry for each callback, so the size tells how often it came and the value tells when.
    std::vector<std::uint64_t> frames;
    void OnParticleSystemStopped() override { frames.push_back(GetEngine().Clock().frameCount); }
};

class ParticleTest : public TestScene {
protected:
    // The effect emits five particles at its start and none after. Emission ends at 0.1 s and the
    // particles live 0.5 s, so an effect that doesn't loop is finished at about 0.5 s.
    ParticleSystem* MakeEffect(SceneObject* parent = nullptr) {
        SceneObject* o = Make("Effect", parent);
        auto* p = o->AddComponent<ParticleSystem>();
        p->duration = 0.1f;
        p->rateOverTime = 0;
        p->bursts = {{0.0f, 5}};
        p->startLifetime = {0.5f, 0.5f};
        // Without this action the stop is not reported to the recorder.
        p->stopAction = ParticleStopAction::Callback;
        return p;
    }
};

TEST_F(ParticleTest, StopCallbackComesOnceWhenTheLastParticleHasDied) {
    ParticleSystem* p = MakeEffect();
    auto* recorder = p->Object().AddComponent<StopRecorder>();
    StepFrames(1);
    EXPECT_EQ(p->ParticleCount(), 5);
    EXPECT_TRUE(p->IsPlaying());
    StepSeconds(0.4); // emission is over, the particles still live
    EXPECT_FALSE(p->IsEmitting());
    EXPECT_TRUE(recorder->frames.empty());
    // Just over 0.6 s have now passed, more than the 0.5 s lifetime, so the last particle is gone.
    StepSeconds(0.2);
    ASSERT_EQ(recorder->frames.size(), 1u);
    EXPECT_EQ(p->ParticleCount(), 0);
    EXPECT_TRUE(p->IsStopped());
    // Another second shows that the finished effect doesn't report its stop again.
    StepSeconds(1.0);
    EXPECT_EQ(recorder->frames.size(), 1u);
}

TEST_F(ParticleTest, StoppingALoopingEffectLetsItsParticlesPlayOutOrClearsThem) {
    ParticleSystem* p = MakeEffect();
    p->looping = true;
    p->rateOverTime = 20;
    auto* recorder = p->Object().AddComponent<StopRecorder>();
    StepSeconds(1.0);
    EXPECT_TRUE(recorder->frames.empty());
    // The rate alone keeps about 20 × 0.5 = 10 particles alive, well above the burst of 5.
    EXPECT_GT(p->ParticleCount(), 5);
    p->Stop();
    // A plain stop ends emission only. After 0.3 s the youngest particles still have about 0.2 s
    // to live, so no callback is due; the next 0.3 s outlast them.
    StepSeconds(0.3);
    EXPECT_TRUE(recorder->frames.empty());
    EXPECT_GT(p->ParticleCount(), 0);
    StepSeconds(0.3);
    EXPECT_EQ(recorder->frames.size(), 1u);

    p->Play();
    StepFrames(2);
    // Read before the stop with no step in between, so the callback must come from inside the Stop
    // call.
    const std::uint64_t frame = engine.Clock().frameCount;
    // The first argument includes the children, the second removes living particles at once.
    p->Stop(true, true);
    ASSERT_EQ(recorder->frames.size(), 2u);
    EXPECT_EQ(recorder->frames[1], frame); // cleared: stopped at once
}

TEST_F(ParticleTest, PlayAndStopReachChildrenAndStartColourColoursNewParticles) {
    ParticleSystem* parent = MakeEffect();
    ParticleSystem* child = MakeEffect(&parent->Object());
    for (ParticleSystem* p : {parent, child}) {
        p->playOnAwake = false;
        p->looping = true;
        p->rateOverTime = 30;
    }
    // Switching the parent off and on activates both effects again, now with playOnAwake false, so
    // neither may start by itself.
    parent->Object().SetActive(false);
    parent->Object().SetActive(true);
    StepFrames(2);
    EXPECT_EQ(child->ParticleCount(), 0);
    // Set before Play, so the particles checked below are all created with it.
    child->startColor = {1, 0, 0, 1};
    parent->Play();
    StepFrames(3);
    EXPECT_TRUE(child->IsEmitting());
    ASSERT_GT(child->ParticleCount(), 0);
    EXPECT_EQ(child->Particles().back().startColor, (Color{1, 0, 0, 1}));
    // False leaves the children out, so the child goes on emitting until the plain Stop below
    // reaches it.
    parent->Stop(false);
    EXPECT_TRUE(child->IsEmitting());
    parent->Stop();
    EXPECT_FALSE(child->IsEmitting());
}

TEST_F(ParticleTest, TrailKeepsRecentPointsOfItsPathOnly) {
    SceneObject* o = Make("Bullet");
    auto* trail = o->AddComponent<TrailRenderer>();
    trail->time = 0.25f;
    trail->minVertexDistance = 0.1f;
    for (int i = 0; i < 30; ++i) {
        // Each step of 0.5 exceeds the minimum vertex distance of 0.1, so no frame is skipped for
        // moving too little. The last position is 29 × 0.5 = 14.5.
        o->GetTransform().SetPosition({static_cast<float>(i) * 0.5f, 0, 0});
        StepFrames(1);
    }
    // About a quarter second of points (15 frames), the newest where the object is.
    EXPECT_GE(trail->PositionCount(), 14);
    // 0.25 s at 60 frames a second is 15 points; the range leaves room for the points at either
    // end.
    EXPECT_LE(trail->PositionCount(), 17);
    EXPECT_EQ(trail->GetPosition(trail->PositionCount() - 1), Vector3(14.5f, 0, 0));
    // With emitting off the trail takes no points from movement, but a point added by hand is
    // still kept.
    trail->emitting = false;
    trail->AddPosition({20, 0, 0});
    StepFrames(1);
    EXPECT_EQ(trail->GetPosition(trail->PositionCount() - 1), Vector3(20, 0, 0));
    // Longer than the trail's 0.25 s, so even the newest point has expired.
    StepSeconds(0.3);
    EXPECT_EQ(trail->PositionCount(), 0);
    trail->AddPosition({1, 1, 1});
    // Clear works at once: no frame is stepped before the count is read.
    trail->Clear();
    EXPECT_EQ(trail->PositionCount(), 0);
}

// idle (1 s, looping) ↔ kick (0.4 s, then back to idle); the clips move the child "Leg".
class AnimatorTest : public TestScene {
protected:
    Animator* animator = nullptr;
    Transform* leg = nullptr;
    void SetUp() override {
        auto idle = std::make_shared<AnimationClip>();
        idle->length = 1.0f;
        idle->loop = true;
        // Two keys, height 0 at 0 s and 2 at 1 s, so the leg's height is twice the time played.
        idle->curves.push_back({"Leg", {0.0f, 1.0f}, {{0, 0, 0}, {0, 2, 0}}, {}, {}});
        auto kick = std::make_shared<AnimationClip>();
        kick->length = 0.4f;
        // A single key holds the leg at one place for the whole clip, which lets the test compare
        // that position exactly.
        kick->curves.push_back({"Leg", {0.0f}, {{0, 0, 5}}, {}, {}});
        auto controller = std::make_shared<AnimatorController>();
        // Kick names idle as the state that follows it; idle names none and keeps looping.
        controller->states = {{"idle", idle, 1.0f, "", 0.0f}, {"kick", kick, 1.0f, "idle", 0.0f}};
        controller->transitions = {{"", "kick", "kick", 0.0f}};
        SceneObject* body = Make("Body");
        // The curves' path "Leg" is looked up from the animator's object, so the leg must be its
        // child and keep this name.
        leg = &Make("Leg", body)->GetTransform();
        animator = body->AddComponent<Animator>();
        animator->controller = controller;
    }
};

TEST_F(AnimatorTest, TriggerPlaysTheStateAndItsClipLengthThenReturns) {
    StepSeconds(0.5);
    EXPECT_EQ(animator->CurrentStateName(), "idle");
    // Half of the 1 s clip gives height 1. One frame moves the leg 2/60, about 0.033, so the
    // tolerance allows for a frame more or less.
    EXPECT_NEAR(leg->LocalPosition().y, 1.0f, 0.05f);
    animator->SetTrigger("kick");
    EXPECT_FLOAT_EQ(animator->CurrentClipLength(0), 1.0f); // takes effect at the next update
    StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "kick");
    EXPECT_FLOAT_EQ(animator->CurrentClipLength(0), 0.4f);
    // The transition uses the trigger up; left set, it could start the kick again.
    EXPECT_FALSE(animator->IsTriggerSet("kick"));
    EXPECT_EQ(leg->LocalPosition(), Vector3(0, 0, 5));
    StepSeconds(0.5);
    EXPECT_EQ(animator->CurrentStateName(), "idle");
}

TEST_F(AnimatorTest, SwitchedOffItKeepsThePoseAndStartsOverWhenOnAgain) {
    animator->SetTrigger("kick");
    // 0.25 s is inside the 0.4 s kick, so the animator is switched off in the middle of that
    // state.
    StepSeconds(0.25);
    EXPECT_EQ(animator->CurrentStateName(), "kick");
    animator->SetEnabled(false);
    const Vector3 pose = leg->LocalPosition();
    StepSeconds(0.5);
    EXPECT_EQ(leg->LocalPosition(), pose);
    animator->SetEnabled(true);
    StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "idle");
    // One frame into idle the height is 2 × 1/60, so idle began at time zero and the rest of the
    // kick was dropped.
    EXPECT_NEAR(leg->LocalPosition().y, 2.0f / 60.0f, 1e-3f);
    // Asking for an unknown state reports false.
    EXPECT_FALSE(animator->Play("missing"));
}

// Triggers are bits over the names seen so far: each stays set until reset or taken, whatever other
// names are set, also past the first 64 names (kept by name) and for names no transition uses.
TEST_F(AnimatorTest, EachTriggerIsSetAndResetOnItsOwnPastManyNames) {
    std::vector<std::string> names;
    names.reserve(80);
    for (int i = 0; i < 80; ++i) names.push_back("trigger-" + std::to_string(i) + "-of-a-long-list");
    // Only even positions are set, so each set name has unset neighbours and a mix-up between two
    // names would show.
    for (std::size_t i = 0; i < names.size(); i += 2) animator->SetTrigger(names[i]);
    animator->SetTrigger(names[0]); // twice is once
    for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(animator->IsTriggerSet(names[i]), i % 2 == 0) << names[i];
    // The name was set twice above, yet one reset clears it, so sets are not counted.
    animator->ResetTrigger(names[0]);
    animator->ResetTrigger(names[78]);
    // Resetting a name that was not set must leave the others as they are, which the checks below
    // confirm.
    animator->ResetTrigger("never-set");
    EXPECT_FALSE(animator->IsTriggerSet(names[0]));
    EXPECT_FALSE(animator->IsTriggerSet(names[78]));
    EXPECT_TRUE(animator->IsTriggerSet(names[2]));
    EXPECT_TRUE(animator->IsTriggerSet(names[76]));
    // The transition takes its own trigger only.
    animator->SetTrigger("kick");
    StepFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "kick");
    EXPECT_FALSE(animator->IsTriggerSet("kick"));
    EXPECT_TRUE(animator->IsTriggerSet(names[2]));
    // Switching the animator off drops the triggers still waiting, so none of them can fire when
    // it is switched on again.
    animator->SetEnabled(false);
    EXPECT_FALSE(animator->IsTriggerSet(names[2]));
    EXPECT_FALSE(animator->IsTriggerSet(names[76]));
}

} // namespace
} // namespace vexa::test
