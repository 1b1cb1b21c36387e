/*
 * Checks the flight of a single bullet: its step, its reflection, what it passes or strikes, and
 * its return to the pool. Each test builds targets with the CombatScene helpers, fires with Fire()
 * and advances by whole physics steps, so positions can be worked out by hand: a bullet covers
 * five times `dir` per step. Strikes on people arrive through the fixture's `hits`, while
 * everything else is read from the bullet and the scene. Bullets are pooled, so a test that looks
 * at one after its flight asks the pool whether it is still spawned.
 */
#include "tests/game/combat/CombatScene.h"

#include "game/objects/Breakable.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace vexa::test {
namespace {

using BulletFlight = CombatScene;

TEST_F(BulletFlight, MovesItsStepPerPhysicsStepAndGoesBackToThePoolAfterOneSecond) {
    Bullet* b = Fire({0, 1, 0}, {0, 0, 0.5f});
    SceneObject& object = b->Object();
    Steps(1);
    // The length of `dir` scales the step: 0.5 * 5 = 2.5 for one step and 10 for four. Aiming with
    // a longer or shorter vector changes the speed.
    EXPECT_FLOAT_EQ(object.GetTransform().Position().z, 2.5f);
    Steps(3);
    EXPECT_FLOAT_EQ(object.GetTransform().Position().z, 10.0f);
    EXPECT_TRUE(b->GetComponentInChildren<TrailRenderer>()->emitting);

    // StepSeconds takes a duration, so the time already spent is subtracted to stop at 0.95 s on
    // the clock. The next 0.06 s then crosses the one-second limit.
    StepSeconds(0.95 - engine.Clock().time);
    EXPECT_TRUE(engine.Pool().IsSpawned(&object));
    StepSeconds(0.06);
    EXPECT_FALSE(engine.Pool().IsSpawned(&object));
    EXPECT_TRUE(hits.empty());

    // The next spawn is the same object, fresh: at rest until the spawner aims it.
    Bullet* again = Fire({0, 1, 0}, {0, 0, 0});
    EXPECT_EQ(again, b);
    EXPECT_FALSE(again->IsReflected());
    EXPECT_FALSE(again->IsOver());
    EXPECT_EQ(again->dir, Vector3(0, 0, 0));
}

// For a plate turned by yaw the expected direction is (-sin 2yaw, 0, -cos 2yaw). At 45 degrees
// that is (-1, 0, 0); at 85 it is (-sin 170, 0, -cos 170) = (-0.1736, 0, 0.9848), which hardly
// bends the flight.
struct AngleCase {
    float reflectorYaw; // degrees
    Vector3 expected;   // direction after the reflection of a bullet flying +z
};

class ReflectionAngle : public CombatScene, public ::testing::WithParamInterface<AngleCase> {};

TEST_P(ReflectionAngle, MirrorsTheDirectionInTheShieldFace) {
    SceneObject* plate = Box("plate", {0, 1, 0}, {10, 1, 0.2f});
    plate->GetTransform().SetEulerAngles({0, GetParam().reflectorYaw, 0});
    plate->AddComponent<Reflector>();
    // The start must lie outside the plate at every yaw. At 85 degrees the plate runs almost along
    // the flight, and the bullet is only 3 * cos 85 = 0.26 from its middle plane, still more than
    // the half thickness of 0.1.
    Bullet* b = Fire({0, 1, -3}, {0, 0, 1});
    Steps(1);
    ASSERT_TRUE(b->IsReflected());
    EXPECT_FALSE(b->IsOver());
    EXPECT_NEAR(b->dir.x, GetParam().expected.x, 1e-4f);
    EXPECT_NEAR(b->dir.y, 0.0f, 1e-6f);
    EXPECT_NEAR(b->dir.z, GetParam().expected.z, 1e-4f);

    // It leaves the face it stands on without meeting it again.
    const Vector3 hitPoint = b->GetTransform().Position();
    const Vector3 outward = b->dir;
    Steps(1);
    // The step after a reflection starts 0.07 behind the hit point along the new direction, so the
    // bullet gains 4.93 rather than 5.
    const Vector3 expectedNext = hitPoint - 0.07f * outward + 5.0f * outward;
    EXPECT_NEAR(glm::length(b->GetTransform().Position() - expectedNext), 0.0f, 1e-4f);
    EXPECT_EQ(b->dir, outward);
}

INSTANTIATE_TEST_SUITE_P(Incidence, ReflectionAngle,
                         ::testing::Values(AngleCase{0, {0, 0, -1}},  // head on: straight back
                                           AngleCase{45, {-1, 0, 0}}, // a right angle
                                           AngleCase{-45, {1, 0, 0}}, AngleCase{85, {-0.173648f, 0, 0.984808f}}),
                         [](const auto& row) { return "Yaw" + NumberName(row.param.reflectorYaw); }); // grazing

using BulletMasks = CombatScene;

// Between an enemy and the character stand objects on every layer the bullets ignore, and spikes.
TEST_F(BulletMasks, PassesIgnoredLayersOutboundAndBreaksSpikesOnTheWayBack) {
    MakeCharacter({0, 0, 0});
    for (const char* layer : {"walls", "gun", "humanBody", "dead", "enemyDead"}) {
        Box(layer, {0, 1.1f, 4}, {3, 3, 0.2f}, layer);
    }
    SceneObject* spikesObject = Box("spikes", {0, 1.1f, 2}, {3, 3, 0.2f}, "spikes");
    spikesObject->AddComponent<Spikes>();
    // A Ref turns false once its object is destroyed, so it can be asked after the spikes are
    // gone, when the raw pointer could not.
    const Ref<SceneObject> spikes = spikesObject;
    Bullet* b = Fire({0, 1.1f, 8}, {0, 0, -1});

    // The first step goes from z 8 to 3, through the five boxes at 4. The second crosses the
    // spikes at 2 and meets the shield's front face at 0.65.
    Steps(2);
    ASSERT_TRUE(b->IsReflected()) << "the outbound bullet stopped at " << b->GetTransform().Position().z;
    EXPECT_TRUE(spikes);
    EXPECT_GT(b->dir.z, 0.99f);

    Steps(1);
    EXPECT_TRUE(b->IsOver());
    EXPECT_FALSE(spikes) << "struck by a reflected bullet";
    // Coming back from the shield, the bullet meets the near face of the spikes: 2 - 0.1 = 1.9.
    EXPECT_NEAR(b->GetTransform().Position().z, 1.9f, 1e-3f);
    EXPECT_TRUE(hits.empty());
}

TEST_F(BulletMasks, ReflectedBulletPassesWallsAndStrikesTheEnemy) {
    MakeCharacter({0, 0, 0});
    Enemy* enemy = MakeEnemy({0, 0, 12});
    Box("walls", {0, 1.1f, 6}, {3, 3, 0.2f}, "walls");
    killOnHit = true;
    Bullet* b = Fire({0, 1.1f, 10}, {0, 0, -1});
    // Two steps bring the bullet to the shield, and about three more carry it back past the wall
    // to the enemy at z 12; the sixth is spare.
    Steps(6);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].human, "Enemy");
    EXPECT_EQ(hits[0].bullet, b);
    EXPECT_TRUE(enemy->dead);
    EXPECT_EQ(enemy->Object().Layer(), Layer("dead"));
}

TEST_F(BulletMasks, UnreflectedBulletThatReachesTheCharacterRaisesOnHitAndDriftsThrough) {
    Character* c = MakeCharacter({0, 0, 0});
    SceneObject* behind = Box("crate", {-3, 1.1f, 0}, {0.5f, 0.5f, 0.5f});
    behind->AddComponent<Breakable>();
    killOnHit = true;
    // Fired from the side at z 0, the bullet misses the shield, which stands at z 0.6, and meets
    // the capsule at its radius, x 0.3. The crate at x -3 lies further along the same line, so a
    // bullet that could still strike things would break it.
    Bullet* b = Fire({4, 1.1f, 0}, {-1, 0, 0});
    Steps(1);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].human, "Character");
    EXPECT_EQ(hits[0].bullet, b);
    EXPECT_TRUE(c->dead);
    EXPECT_TRUE(b->IsOver());
    const Vector3 hitPoint = b->GetTransform().Position();
    EXPECT_NEAR(hitPoint.x, 0.3f, 1e-3f);
    auto* trail = b->GetComponentInChildren<TrailRenderer>();
    EXPECT_FALSE(trail->emitting);
    ASSERT_GT(trail->PositionCount(), 0);
    // The trail must end exactly at the hit point, without a gap back to the last full step.
    EXPECT_EQ(trail->GetPosition(trail->PositionCount() - 1), hitPoint);

    Steps(2);
    // The ragdoll trunk was pushed along the flight; nothing further was struck.
    EXPECT_LT(c->body->GetComponent<Rigidbody>()->Velocity().x, -1.0f);
    EXPECT_EQ(hits.size(), 1u);
    EXPECT_FALSE(behind->IsDestroyed());
    EXPECT_LT(b->GetTransform().Position().x, -5.0f);

    // A bullet that has struck goes back much sooner than the one second a free flight gets.
    StepSeconds(0.2);
    EXPECT_FALSE(engine.Pool().IsSpawned(&b->Object()));
}

struct SurfaceCase {
    const char* name;
    bool breakable;
};

class BulletSurface : public CombatScene, public ::testing::WithParamInterface<SurfaceCase> {};

TEST_P(BulletSurface, StopsAtTheHitPointLeavesDebrisAndReturnsToThePool) {
    SceneObject* wallObject = Box("wall", {0, 1, 6}, {4, 4, 0.2f});
    if (GetParam().breakable) wallObject->AddComponent<Breakable>();
    const Ref<SceneObject> wall = wallObject;
    Bullet* b = Fire({0, 1, 0}, {0, 0, 1});
    // One step ends at z 5, which is 0.9 short of the wall's near face at 5.9. The hit falls
    // within the second step and must stop there, not at 10.
    Steps(1);
    EXPECT_NEAR(b->GetTransform().Position().z, 0.0f + 5.0f, 1e-4f) << "one full step before the wall";
    Steps(1);
    EXPECT_TRUE(b->IsOver());
    // Only a wall with a Breakable is destroyed; the plain one survives the same hit.
    EXPECT_EQ(!wall, GetParam().breakable);
    const Vector3 hitPoint = b->GetTransform().Position();
    EXPECT_NEAR(hitPoint.z, 5.9f, 1e-3f);
    EXPECT_EQ(b->dir, Vector3(0, 0, 0));
    SceneObject* debris = scene.FindByName("Debris");
    ASSERT_NE(debris, nullptr);
    EXPECT_NEAR(glm::length(debris->GetTransform().Position() - hitPoint), 0.0f, 1e-5f);
    EXPECT_NEAR(debris->GetTransform().Forward().z, -1.0f, 1e-4f) << "chips fly back the way it came";

    // Together the two waits bracket the delay: still spawned and unmoved 0.15 s after the hit,
    // back in the pool by 0.22 s.
    StepSeconds(0.15);
    EXPECT_EQ(b->GetTransform().Position(), hitPoint);
    EXPECT_TRUE(engine.Pool().IsSpawned(&b->Object()));
    StepSeconds(0.07);
    EXPECT_FALSE(engine.Pool().IsSpawned(&b->Object()));
    EXPECT_TRUE(hits.empty());
}

INSTANTIATE_TEST_SUITE_P(Kinds, BulletSurface,
                         ::testing::Values(SurfaceCase{"Wall", false}, SurfaceCase{"Breakable", true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// What a shield hit must cause in each state. The particle effect has no column because it plays
// in all of them, and `pushed` is compared only for a living character.
struct ShieldCase {
    const char* name;
    bool characterDead;
    bool noVibro;
    std::size_t heavyPulses;
    bool wobbles;
    bool pushed;
};

class ShieldReflection : public CombatScene, public ::testing::WithParamInterface<ShieldCase> {};

TEST_P(ShieldReflection, PulseWobbleAndPushOnlyForTheLiving) {
    const ShieldCase& param = GetParam();
    Prefs::SetBool("noVibro", param.noVibro);
    Character* c = MakeCharacter({0, 0, 0});
    Steps(1);
    if (param.characterDead) c->Die();
    Steps(1);
    Bullet* b = Fire({0, 1.1f, 4}, {0, 0, -1});
    Steps(1);
    ASSERT_TRUE(b->IsReflected());
    EXPECT_EQ(GetHaptics().HeavyCount(), param.heavyPulses);
    EXPECT_TRUE(c->shield->GetComponentInChildren<ParticleSystem>()->IsPlaying());
    const ObjectId shieldId = c->shield->Id();
    // The wobble is made of tweens bound to the shield's id, so counting those tells whether it
    // started.
    EXPECT_EQ(engine.GetTweens().CountBoundTo(shieldId) > 0, param.wobbles);
    if (!param.characterDead) {
        // 500 N on 60 kg for one step, against the bullet's flight.
        EXPECT_EQ(c->GetComponent<Rigidbody>()->Velocity().z < -0.1f, param.pushed);
    }
    if (!param.wobbles) return;
    // Back by 15 degrees, forward by 10, then settling.
    float lowest = 0, highest = 0;
    for (int frame = 0; frame < 18; ++frame) {
        StepFrames(1);
        // Euler angles are read as 0 to 360, so a tilt of -15 shows up as 345 and is folded back
        // before the minimum is taken.
        float pitch = c->shield->GetTransform().LocalEulerAngles().x;
        if (pitch > 180.0f) pitch -= 360.0f;
        lowest = std::min(lowest, pitch);
        highest = std::max(highest, pitch);
    }
    EXPECT_NEAR(lowest, -15.0f, 1.5f);
    EXPECT_NEAR(highest, 10.0f, 1.5f);
    StepSeconds(0.25);
    EXPECT_EQ(engine.GetTweens().CountBoundTo(shieldId), 0u);
    // A rest angle a hair below zero reads as almost 360, so both ends of the range count as
    // settled.
    const float settled = c->shield->GetTransform().LocalEulerAngles().x;
    EXPECT_TRUE(settled < 0.01f || settled > 359.99f) << settled;
}

INSTANTIATE_TEST_SUITE_P(States, ShieldReflection,
                         ::testing::Values(ShieldCase{"Alive", false, false, 1, true, true},
                                           ShieldCase{"AliveNoVibro", false, true, 0, true, true},
                                           ShieldCase{"Dead", true, false, 0, false, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

} // namespace
} // namespace vexa::test
