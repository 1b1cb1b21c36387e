/*
 * Covers the enemies themselves: how a gunman turns, aims, shoots, recoils and dies, and when a
 * car starts its chase. The tests call the enemy's methods directly in the order a fight would,
 * PreShot, then Shoot or ToDef, then Die, and watch transforms, tweens and components between
 * steps. A frame is run after building an enemy and before using it, because start-up finds the
 * target and sets the look. Angles are compared through AngleDiff so that crossing 0 or 360 does
 * not matter.
 */
#include "tests/game/combat/CombatScene.h"

#include "game/combat/EnemyCar.h"
#include "platform/core/BitCast.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/geometric.hpp>

namespace vexa::test {
namespace {

// Signed difference a - b of two angles in degrees, in (-180, 180].
float AngleDiff(float a, float b) {
    // fmod keeps the sign of its first argument and stays within 360 of zero, so one correction is
    // enough: 10 - 350 = -340 becomes 20.
    float d = std::fmod(a - b, 360.0f);
    if (d <= -180.0f) d += 360.0f;
    if (d > 180.0f) d -= 360.0f;
    return d;
}

// The enemy settles 45 degrees past the bearing of its target: a target along +z, bearing 0, gives
// 45, and one along -x, bearing 270, gives 315. `afterOneStep` is the start plus a tenth of the
// shorter way there: from 300 to 405 is 105, so 310.5; from 100 to -45 is -145, so 85.5.
struct WatchCase {
    const char* name;
    float startYaw;
    Vector3 targetOffset; // from the enemy
    float afterOneStep;
    float settled;
};

class EnemyWatch : public CombatScene, public ::testing::WithParamInterface<WatchCase> {};

TEST_P(EnemyWatch, ClosesATenthOfTheAngleEachStepTheShortWayAndNeverOvershoots) {
    const WatchCase& param = GetParam();
    Character* c = MakeCharacter(param.targetOffset);
    Enemy* e = MakeEnemy({0, 0, 0});
    e->target = c;
    e->GetTransform().SetEulerAngles({0, param.startYaw, 0});
    // Lets the enemy start up before PreShot is called on it.
    StepFrames(1);
    e->PreShot();
    EXPECT_NEAR(e->GetTransform().EulerAngles().y, param.startYaw, 1e-3f) << "turning starts at the next step";
    Steps(1);
    EXPECT_NEAR(AngleDiff(e->GetTransform().EulerAngles().y, param.afterOneStep), 0.0f, 1e-2f);
    float remaining = AngleDiff(param.settled, e->GetTransform().EulerAngles().y);
    // Each step leaves nine tenths of the angle, so after 150 steps even the largest start of 145
    // degrees is down to about 0.00002, far inside the 0.01 allowed below.
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        const float now = AngleDiff(param.settled, e->GetTransform().EulerAngles().y);
        EXPECT_LE(std::fabs(now), std::fabs(remaining) + 1e-3f);
        // Both differences carry a sign, so a negative product means the heading crossed the goal.
        // The small tolerance covers rounding noise once both are near zero.
        EXPECT_GE(now * remaining, -1e-6f) << "overshot at step " << i;
        remaining = now;
    }
    EXPECT_NEAR(remaining, 0.0f, 0.01f);
    // The routine does not end on arrival; it keeps watching the target until something stops it.
    EXPECT_TRUE(e->IsRoutineRunning("Watch"));
}

INSTANTIATE_TEST_SUITE_P(
    Headings, EnemyWatch,
    ::testing::Values(WatchCase{"TargetAlongZ", 0, {0, 0, 10}, 4.5f, 45},
                      WatchCase{"AcrossZeroUpwards", 300, {0, 0, 10}, 310.5f, 45},   // 300 -> 405, not down to 45
                      WatchCase{"TargetAlongMinusX", 100, {-10, 0, 0}, 85.5f, 315}), // 100 -> -45
    [](const auto& tc) { return std::string(tc.param.name); });

using EnemyTurn = CombatScene;

TEST_F(EnemyTurn, PreShotTiltsTheShieldAndToDefStopsOnlyTheTurning) {
    Character* c = MakeCharacter({0, 0, 10});
    Enemy* e = MakeEnemy({0, 0, 0});
    StepFrames(1);
    ASSERT_EQ(e->target.Get(), c) << "the first character in the scene";
    Animator* animator = e->GetComponent<Animator>();
    // Switched off first, so that the check after PreShot shows that PreShot itself enables it.
    animator->SetEnabled(false);

    e->PreShot();
    EXPECT_TRUE(animator->IsEnabled());
    EXPECT_TRUE(animator->IsTriggerSet("preshot"));
    Steps(3);
    const float yaw = e->GetTransform().EulerAngles().y;
    // Three steps close 45 * (1 - 0.9 * 0.9 * 0.9), about 12.2 degrees.
    EXPECT_GT(yaw, 10.0f);
    e->ToDef();
    EXPECT_FALSE(e->IsRoutineRunning("Watch"));
    Steps(5);
    EXPECT_FLOAT_EQ(e->GetTransform().EulerAngles().y, yaw);

    // The tilt is tied to the shield, so it runs on to a third of the aim heading (45 / 3).
    StepSeconds(0.3);
    EXPECT_NEAR(AngleDiff(e->shield->GetTransform().EulerAngles().z, 15.0f), 0.0f, 0.05f);
}

TEST_F(EnemyTurn, ShootRestartsTheMuzzleFlashAndEndsTheEnemysOwnTweens) {
    MakeCharacter({0, 0, 10});
    Enemy* e = MakeEnemy({0, 0, 0});
    StepFrames(1);
    bool ownTweenRan = false;
    // A marker tween bound to the enemy and due at 0.05 s. Shoot() is called before that and the
    // test then waits 0.1 s, so the flag stays false only if Shoot() ended the tween.
    engine.GetTweens().DelayedCall(0.05f, [&ownTweenRan] { ownTweenRan = true; }).BindTo(e->Object().Id());
    std::string log;
    Log::SetCapture(&log);
    e->Shoot();
    // The capture points at a local string, so it is taken off again before any ASSERT could leave
    // the test early.
    Log::SetCapture(nullptr);
    EXPECT_NE(log.find("enemy shoot!!"), std::string::npos);
    EXPECT_TRUE(e->GetComponent<Animator>()->IsTriggerSet("shot"));
    ASSERT_TRUE(e->shotEffect->IsActiveSelf());
    auto* flash = e->shotEffect->GetComponent<ParticleSystem>();
    EXPECT_TRUE(flash->IsPlaying());
    StepSeconds(0.1);
    EXPECT_FALSE(ownTweenRan);
    // A second shot starts the flash over.
    e->Shoot();
    // The first flash has been running for 0.1 s by now, so a play time of zero can only come from
    // a restart.
    EXPECT_NEAR(flash->PlayTime(), 0.0f, 1e-6f);
}

TEST_F(EnemyTurn, HitShieldKicksTheShieldSidewaysAndRollsItBack) {
    Enemy* e = MakeEnemy({0, 0, 0});
    StepFrames(1);
    const Vector3 rest = e->shield->GetTransform().LocalPosition();
    e->HitShield();
    // The kick is over within the loop, so its peaks are collected frame by frame; the last two
    // checks then ask that position and roll are back at rest.
    float maxSide = 0, maxRoll = 0, minRoll = 0;
    for (int i = 0; i < 30; ++i) {
        StepFrames(1);
        maxSide = std::max(maxSide, e->shield->GetTransform().LocalPosition().x - rest.x);
        // Folded to a signed angle, so that the swing to the other side counts as -5 and not 355.
        const float roll = AngleDiff(e->shield->GetTransform().LocalEulerAngles().z, 0);
        maxRoll = std::max(maxRoll, roll);
        minRoll = std::min(minRoll, roll);
    }
    EXPECT_NEAR(maxSide, 0.05f, 0.003f);
    EXPECT_NEAR(maxRoll, 8.0f, 0.5f);
    EXPECT_NEAR(minRoll, -5.0f, 0.5f);
    EXPECT_NEAR(e->shield->GetTransform().LocalPosition().x, rest.x, 1e-5f);
    EXPECT_NEAR(AngleDiff(e->shield->GetTransform().LocalEulerAngles().z, 0), 0.0f, 1e-3f);
}

struct LookCase {
    const char* name;
    EnemyType type;
    bool machinePartShown;
};

class EnemyLook : public CombatScene, public ::testing::WithParamInterface<LookCase> {};

TEST_P(EnemyLook, OnlyMachineGunnersShowTheMachineGunAndTheSecondMaterial) {
    Enemy* e = MakeEnemy({0, 0, 0}, GetParam().type);
    SceneObject* figure = Make("Figure", {0, 0, 0}, &e->Object());
    auto* skin = figure->AddComponent<SkinnedMeshRenderer>();
    // The same material fills both slots, so a replaced second slot shows as a difference from
    // `plain`. The skin is added before the first frame, since that is when the enemy sets its
    // look.
    auto plain = std::make_shared<Material>();
    skin->SetSharedMaterials({plain, plain});
    StepFrames(1);
    // The gun's first child is the muzzle, and the muzzle's first child is the machine part.
    SceneObject& machinePart = e->gun->GetTransform().GetChild(0)->GetChild(0)->Object();
    EXPECT_EQ(machinePart.IsActiveSelf(), GetParam().machinePartShown);
    ASSERT_EQ(skin->SharedMaterials().size(), 2u);
    EXPECT_EQ(skin->SharedMaterials()[0], plain);
    // This scene's resources have no "AdvancedCharsMat": the slot is left empty.
    EXPECT_EQ(skin->SharedMaterials()[1] == plain, !GetParam().machinePartShown);
}

INSTANTIATE_TEST_SUITE_P(Types, EnemyLook,
                         ::testing::Values(LookCase{"Shotgun", EnemyType::Shotgun, false},
                                           LookCase{"Machinegun", EnemyType::Machinegun, true},
                                           LookCase{"Club", EnemyType::Club, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

using EnemyAim = CombatScene;

// Compares the stored bits rather than the values, so 0.0 and -0.0 count as different. V has to be
// made up of whole 32-bit words, or the array would not have its size.
template <typename V>
std::array<std::uint32_t, sizeof(V) / sizeof(std::uint32_t)> Bits(const V& value) {
    return BitCast<std::array<std::uint32_t, sizeof(V) / sizeof(std::uint32_t)>>(value);
}

// Each frame the gun sits at the right hand and looks at the left one, to LookAt's bits, whatever
// moved since the last frame: a skipped aim would leave the gun where a fresh LookAt turns it.
TEST_F(EnemyAim, TheGunLooksAtTheLeftHandAfterEveryKindOfChange) {
    MakeCharacter({0, 0, 10});
    Enemy* e = MakeEnemy({0, 0, 0});
    Transform& gun = e->gun->GetTransform();
    Transform& left = e->handLeft->GetTransform();
    Transform& right = e->handRight->GetTransform();
    Transform& root = e->GetTransform();
    // The changes add up: each starts from the state the one before left behind, so the order
    // matters. The right hand turns while the gun is its child, for instance, and the gun inherits
    // that turn until the last entry takes it back to the scene root.
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"left hand moved",
         [&] {
             left.SetLocalPosition(left.LocalPosition() + Vector3{0.05f, 0, 0});
         }},
        {"right hand moved",
         [&] {
             right.SetLocalPosition(right.LocalPosition() + Vector3{0, 0.03f, 0});
         }},
        {"both hands moved alike",
         [&] {
             // The direction between the hands stays the same here and only the place changes, so
             // an aim that looked at direction alone would miss it.
             left.SetLocalPosition(left.LocalPosition() + Vector3{0, 0.5f, 0});
             right.SetLocalPosition(right.LocalPosition() + Vector3{0, 0.5f, 0});
         }},
        {"the figure turned",
         [&] {
             root.SetEulerAngles({0, 30, 0});
         }},
        {"the figure moved",
         [&] {
             root.SetPosition({1, 0, 2});
         }},
        {"the gun turned by other code",
         [&] {
             // The hands do not move in this case; only the gun's own rotation shows that a new
             // aim is due.
             gun.SetLocalEulerAngles({10, 20, 0});
         }},
        {"the gun under the right hand", [&] { gun.SetParent(&right); }},
        {"the right hand turned",
         [&] {
             right.SetLocalEulerAngles({0, 0, 40});
         }},
        {"the gun to the scene root", [&] { gun.SetParent(nullptr); }},
    };
    StepFrames(1);
    for (const auto& [what, change] : changes) {
        SCOPED_TRACE(what);
        change();
        StepFrames(1);
        // Read before the calls below overwrite them. LookAt is then repeated from the place where
        // the frame left the gun and has to give the same rotation, and moving the gun to the
        // right hand must change nothing.
        const Quaternion aimed = gun.LocalRotation();
        const Vector3 held = gun.LocalPosition();
        gun.LookAt(left.Position(), {0, 1, 0});
        EXPECT_EQ(Bits(aimed), Bits(gun.LocalRotation()));
        gun.SetPosition(right.Position());
        EXPECT_EQ(Bits(held), Bits(gun.LocalPosition()));
    }
}

using EnemyDeath = CombatScene;

TEST_F(EnemyDeath, GunIsHeldWhileAliveAndTumblesLooseAfterDie) {
    MakeCharacter({0, 0, 10});
    Enemy* e = MakeEnemy({0, 0, 0});
    StepFrames(1);
    Transform& gun = e->gun->GetTransform();
    EXPECT_NEAR(glm::length(gun.Position() - e->handRight->GetTransform().Position()), 0.0f, 1e-5f);
    // The gun sits at the right hand, so its line to the left hand is the line between the two.
    const Vector3 towardsLeft =
        glm::normalize(e->handLeft->GetTransform().Position() - e->handRight->GetTransform().Position());
    EXPECT_NEAR(glm::dot(gun.Forward(), towardsLeft), 1.0f, 1e-5f);

    // Dies in the middle of turning, so that the checks below cover a running Watch routine and a
    // yaw that must stay put afterwards.
    e->PreShot();
    Steps(2);
    e->Die();
    EXPECT_TRUE(e->dead);
    EXPECT_FALSE(e->IsRoutineRunning("Watch"));
    EXPECT_EQ(e->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_FALSE(e->GetComponent<Animator>()->IsEnabled());
    // Every object, the hidden machine-gun part included, is on "dead".
    std::vector<Transform*> pending{&e->GetTransform()};
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        EXPECT_EQ(t->Object().Layer(), Layer("dead")) << t->Object().Path();
        for (Transform* child : t->Children()) pending.push_back(child);
    }
    const float yaw = e->GetTransform().EulerAngles().y;
    const Vector3 handAtDeath = e->handRight->GetTransform().Position();
    Steps(5);
    auto* gunBody = e->gun->GetComponent<Rigidbody>();
    EXPECT_FALSE(gunBody->isKinematic);
    EXPECT_GT(glm::length(gunBody->AngularVelocity()), 1.0f);
    // Gravity is zero in this scene, so the upward speed is given to the gun by dying and not by a
    // bounce.
    EXPECT_GT(gunBody->Velocity().y, 0.5f);
    EXPECT_GT(glm::length(gun.Position() - handAtDeath), 0.01f) << "no longer held";
    EXPECT_FLOAT_EQ(e->GetTransform().EulerAngles().y, yaw);

    // A bullet now passes through the dead body.
    Bullet* b = Fire({0, 1.1f, -4}, {0, 0, 1});
    // The first step goes from z -4 to 1, through the body at 0, and the second ends at 6, short
    // of the character at 10.
    Steps(2);
    EXPECT_FALSE(b->IsOver());
    EXPECT_TRUE(hits.empty());
}

TEST_F(EnemyDeath, TemplateFromAFileFightsAndFallsLikeABuiltOne) {
    SceneObject* source = Resources::LoadTemplate("Gunman");
    ASSERT_NE(source, nullptr) << "see the log for what the loader rejected";
    Character* c = MakeCharacter({0, 0, 10});
    // Quaternion takes w first, so this is no rotation.
    Enemy* e = Instantiate(*source, {0, 0, 0}, Quaternion{1, 0, 0, 0})->GetComponent<Enemy>();
    ASSERT_NE(e, nullptr);
    // Neither value is set in this test: both have to come from the template file.
    EXPECT_EQ(e->type, EnemyType::Machinegun);
    EXPECT_FLOAT_EQ(e->shotTime, 3.0f);
    StepFrames(1);
    EXPECT_EQ(e->target.Get(), c);
    EXPECT_TRUE(e->gun->GetTransform().Find("Muzzle/MachinePart")->Object().IsActiveSelf());
    e->Shoot();
    EXPECT_TRUE(e->shotEffect->GetComponent<ParticleSystem>()->IsPlaying());
    e->Die();
    Steps(3);
    EXPECT_GT(e->gun->GetComponent<Rigidbody>()->Velocity().y, 0.5f);
    EXPECT_EQ(e->body->Layer(), Layer("dead"));
}

using EnemyCarChase = CombatScene;

TEST_F(EnemyCarChase, WaitsUntilTheTargetIsNearThenChasesAtMostAtMaxSpeed) {
    // 30 away, beyond the actDistance of 20, so the car must stay idle and still.
    Character* c = MakeCharacter({0, 0, 30});
    SceneObject* carObject = Box("Car", {0, 0.5f, 0}, {1, 1, 2});
    auto* body = carObject->AddComponent<Rigidbody>();
    body->mass = 1000.0f;
    auto* car = carObject->AddComponent<EnemyCar>();
    car->maxSpeed = 6.0f;
    car->actDistance = 20.0f;
    Steps(10);
    EXPECT_EQ(car->type, CarType::Idle);
    EXPECT_EQ(body->Velocity(), Vector3(0, 0, 0));

    // The distance is now sqrt(3 * 3 + 19 * 19), about 19.2, just inside the 20. The step sideways
    // also gives the chase a direction other than straight ahead.
    c->GetTransform().SetPosition({3, 0, 19});
    Steps(2);
    EXPECT_EQ(car->type, CarType::Attack);
    float fastest = 0;
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        fastest = std::max(fastest, glm::length(body->Velocity()));
        // Checked at each step, because the speed must not pass the limit even briefly; the check
        // after the loop asks that the limit is really reached.
        EXPECT_LE(glm::length(body->Velocity()), car->maxSpeed + 1e-3f) << "step " << i;
    }
    EXPECT_NEAR(fastest, car->maxSpeed, 1e-3f);
    const Vector3 heading = glm::normalize(body->Velocity());
    // 0.98 allows about 11 degrees between the car's motion and the line from its starting point
    // to the target.
    EXPECT_GT(glm::dot(heading, glm::normalize(Vector3{3, 0, 19})), 0.98f);

    // Attack is for good, even once the target is far again.
    c->GetTransform().SetPosition({0, 0, 500});
    Steps(2);
    EXPECT_EQ(car->type, CarType::Attack);
}

} // namespace
} // namespace vexa::test
