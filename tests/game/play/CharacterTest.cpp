/*
 * Plays a character in a small physics scene and checks steering, the melee kick, death on spikes,
 * the ragdoll and the win. Input is injected as a held finger; the character is steered before
 * each frame, and the results are read from its body, its animator and the hits collected by the
 * combat fixture. Whether a reported hit also kills depends on killOnHit, which a test sets before
 * contact.
 */
#include "tests/game/combat/CombatScene.h"

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/AnimatorController.h"
#include "platform/window/Screen.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace vexa::test {
namespace {

// A character on a 540-pixel-wide screen, steered by a finger held at `fingerX`.
class CharacterScene : public CombatScene {
protected:
    CharacterScene() { Screen::SetSize(540, 960); }
    // Input state is global, so a finger still held at the end of one test would steer the next
    // one.
    ~CharacterScene() override { Input::Reset(); }

    // The input frame is begun by hand because FollowFinger is called before the engine runs its
    // next frame, and the finger has to be down by then.
    void HoldFinger(float x) {
        Input::InjectPointerDown({x, 300});
        Input::BeginFrame();
    }
    // The level controller steers every frame while the finger is down.
    void SteerFrames(Character& c, int frames) {
        for (int i = 0; i < frames; ++i) {
            // Steering comes before the frame, so the frame moves the character in the direction
            // just chosen.
            c.FollowFinger();
            StepFrames(1);
        }
    }
};

struct SteerCase {
    const char* name;
    float fingerX;
    float expectedDegrees;
};

class CharacterSteering : public CharacterScene, public ::testing::WithParamInterface<SteerCase> {};

TEST_P(CharacterSteering, WalksAtFourUnitsPerSecondTowardsTheFingerAndOnAfterItLifts) {
    Character* c = MakeCharacter({0, 0, 0});
    auto* rb = c->GetComponent<Rigidbody>();
    Steps(5);
    EXPECT_EQ(rb->Velocity(), Vector3(0, 0, 0)) << "stands until steered";

    HoldFinger(GetParam().fingerX);
    SteerFrames(*c, 3);
    const float a = GetParam().expectedDegrees * kDeg2Rad;
    // The angle is measured from straight ahead (+Z), positive to the right: -28.65 degrees gives
    // roughly (-0.48, 0, 0.88).
    const Vector3 expectedDir{std::sin(a), 0, std::cos(a)};
    EXPECT_NEAR(glm::length(c->Direction() - expectedDir), 0.0f, 1e-5f);
    EXPECT_NEAR(glm::length(c->GetTransform().Forward() - expectedDir), 0.0f, 1e-4f);
    EXPECT_NEAR(glm::length(rb->Velocity() - expectedDir * 4.0f), 0.0f, 1e-4f);

    // Finger lifted: the last direction holds.
    Input::InjectPointerUp();
    Input::BeginFrame();
    const Vector3 from = c->GetTransform().Position();
    // Fifty physics steps of 0.02 s make one second, hence exactly one speed's worth of distance,
    // 4 units.
    Steps(50);
    EXPECT_NEAR(glm::length(c->GetTransform().Position() - (from + expectedDir * 4.0f)), 0.0f, 1e-3f);
}

// The angle is the distance from the screen centre at 400 pixels per radian, limited to 63 degrees
// either way. For x = 70, (70 - 270) / 400 = -0.5 rad; for x = -400 it would be -1.675 rad, about
// -96 degrees, so the limit applies.
INSTANTIATE_TEST_SUITE_P(Fingers, CharacterSteering,
                         ::testing::Values(SteerCase{"Centre", 270, 0},
                                           SteerCase{"LeftOfCentre", 70, -28.647890f}, // -0.5 rad
                                           SteerCase{"FarRightClamped", 870, 63},      // 1.5 rad -> 63 degrees
                                           SteerCase{"FarLeftClamped", -400, -63}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// A character that walks straight at an enemy standing 2.5 ahead; the animator plays a 0.5 s clip.
class CharacterKick : public CharacterScene {
protected:
    CharacterKick() {
        character = MakeCharacter({0, 0, 0});
        auto clip = std::make_shared<AnimationClip>();
        clip->length = 0.5f;
        clip->loop = true;
        auto controller = std::make_shared<AnimatorController>();
        controller->states.push_back({"walk", clip, 1.0f, "", 0.1f});
        character->GetComponent<Animator>()->controller = controller;
        ListenTo(*character);
        // A second listener notes when the hit was reported, so the delay after contact can be
        // measured.
        character->OnHit.Subscribe([this](Human* h, Bullet*) {
            hitTimes.push_back(engine.Clock().time);
            (void)h;
        });
    }
    Character* character = nullptr;
    std::vector<double> hitTimes;
};

TEST_F(CharacterKick, DoomsTheEnemyAtOnceAndKillsItThroughOnHitATenthOfASecondLater) {
    Enemy* enemy = MakeEnemy({0, 0, 2.5f});
    killOnHit = true;
    StepFrames(1);
    enemy->PreShot();
    HoldFinger(270);
    // A negative time means no contact yet. The loop stops on the first frame that finds the enemy
    // doomed, so the time is exact to one frame. At 4 units per second the 2.5 units take at most
    // 0.625 s.
    double contactTime = -1;
    for (int i = 0; i < 60 && contactTime < 0; ++i) {
        SteerFrames(*character, 1);
        if (enemy->dead) contactTime = engine.Clock().time;
    }
    ASSERT_GE(contactTime, 0) << "never reached the enemy";
    EXPECT_TRUE(hits.empty()) << "the kill comes later";
    // PreShot was called before the approach; once the enemy is doomed, its Watch routine must no
    // longer be running.
    EXPECT_FALSE(enemy->IsRoutineRunning("Watch"));
    EXPECT_EQ(character->meleeTarget.Get(), enemy);
    EXPECT_TRUE(character->GetComponent<Animator>()->IsTriggerSet("kick"));
    EXPECT_FALSE(character->shield->IsActiveSelf());
    // Held as a reference so the same object can be checked again once it has been put away.
    SceneObject& weapon = character->handLeft->GetTransform().GetChild(0)->Object();
    EXPECT_TRUE(weapon.IsActiveSelf());

    StepSeconds(0.2);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].human, "Enemy");
    EXPECT_EQ(hits[0].bullet, nullptr);
    ASSERT_EQ(hitTimes.size(), 1u);
    EXPECT_GE(hitTimes[0] - contactTime, 0.1 - 1e-6);
    // Contact and hit are both seen at frame granularity, so up to two frames of lateness are
    // allowed on top of the 0.1 s.
    EXPECT_LE(hitTimes[0] - contactTime, 0.1 + 2 * Engine::kHeadlessFrameTime);
    // Killed inside the raise, then kicked up and forward.
    Steps(1);
    const Vector3 kick = enemy->body->GetComponent<Rigidbody>()->Velocity();
    EXPECT_GT(kick.z, 1.0f);
    EXPECT_GT(kick.y, 1.0f);

    // The shield comes back and the weapon goes away after the clip that was playing (0.5 s).
    StepSeconds(0.15);
    // About 0.37 s after contact (0.2, one 0.02 step, then 0.15) the 0.5 s clip is still running.
    // The next 0.2 s brings the total to about 0.57 s, past its end.
    EXPECT_FALSE(character->shield->IsActiveSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(character->shield->IsActiveSelf());
    EXPECT_FALSE(weapon.IsActiveSelf());
}

// killOnHit is left off here, so a kicked enemy keeps standing in the way and can be run into
// again.
TEST_F(CharacterKick, KicksEachEnemyOnlyOnce) {
    Enemy* first = MakeEnemy({0, 0, 2.5f}, EnemyType::Shotgun, "First");
    Enemy* second = MakeEnemy({0, 0, 6.0f}, EnemyType::Shotgun, "Second");
    HoldFinger(270);
    SteerFrames(*character, 40);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].human, "First");

    // Back off and run into the same (still standing) enemy again: no second kick.
    character->GetTransform().SetPosition({0, 0, 0});
    SteerFrames(*character, 40);
    EXPECT_EQ(hits.size(), 1u);

    // With it out of the way, the next enemy is kicked too.
    Destroy(&first->Object());
    // More frames than before, because the second enemy stands at 6 units instead of 2.5.
    SteerFrames(*character, 90);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[1].human, "Second");
    EXPECT_EQ(character->meleeTarget.Get(), second);
}

using CharacterSpikes = CharacterScene;

TEST_F(CharacterSpikes, TouchingSpikesElectrocutesAndKillsTheCharacter) {
    Character* c = MakeCharacter({0, 0, 0});
    ListenTo(*c);
    killOnHit = true;
    SceneObject* spikes = Box("Spikes", {0, 0, 2.0f}, {3, 2, 0.3f}, "spikes");
    spikes->AddComponent<Spikes>();
    HoldFinger(270);
    std::string log;
    Log::SetCapture(&log);
    SteerFrames(*c, 40);
    // Capture ends before the first ASSERT: a failed one returns at once and would leave the
    // logger writing to a destroyed local string.
    Log::SetCapture(nullptr);

    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].human, "Character");
    EXPECT_EQ(hits[0].bullet, nullptr);
    EXPECT_TRUE(c->dead);
    EXPECT_NE(log.find("character Killed"), std::string::npos);
    SceneObject* bolt = scene.FindByName("ElectricBolt");
    ASSERT_NE(bolt, nullptr);
    EXPECT_NEAR(glm::length(bolt->GetTransform().Position() - spikes->GetTransform().Position()), 0.0f, 1e-5f);
    EXPECT_GT(bolt->GetTransform().Forward().z, 0.99f) << "looks from the spikes towards where the character was";
    EXPECT_TRUE(c->body->GetComponentInChildren<ParticleSystem>()->IsPlaying());
    // The head is thrown back, away from the spikes, and up.
    const Vector3 head = c->head->GetComponent<Rigidbody>()->Velocity();
    // The walk was along +Z, so a negative z velocity throws the head back the way the character
    // came.
    EXPECT_LT(head.z, -1.0f);
    EXPECT_GT(head.y, 0.5f);
}

using CharacterFate = CharacterScene;

TEST_F(CharacterFate, DeathTurnsTheFigureIntoALooseRagdollWithAThrownShield) {
    Character* c = MakeCharacter({0, 0, 0});
    StepFrames(1);
    c->Die();
    EXPECT_TRUE(c->dead);
    EXPECT_FALSE(c->pointer);
    // No frame runs between Die and these checks, so the walking body and its collider have to be
    // gone as soon as the call returns.
    EXPECT_EQ(c->GetComponent<Rigidbody>(), nullptr);
    EXPECT_EQ(c->GetComponent<CapsuleCollider>(), nullptr);
    EXPECT_FALSE(c->GetComponent<Animator>()->IsEnabled());
    auto* shieldBody = c->shield->GetComponent<Rigidbody>();
    ASSERT_NE(shieldBody, nullptr);
    EXPECT_FALSE(shieldBody->isKinematic);
    EXPECT_EQ(c->shield->GetComponent<BoxCollider>()->size, Vector3(1, 2, 0.1f));
    EXPECT_EQ(c->shield->Layer(), 0) << "the thrown shield can still be struck";
    for (SceneObject* part : {&c->Object(), c->body.Get(), c->head.Get(), c->handLeft.Get()}) {
        EXPECT_EQ(part->Layer(), Layer("dead")) << part->Name();
    }
    EXPECT_FALSE(c->body->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(c->head->GetComponent<Rigidbody>()->isKinematic);
    Steps(2);
    EXPECT_GT(glm::length(shieldBody->AngularVelocity()), 0.0f) << "the shield spins away";

    // A second report of the same death changes nothing.
    c->Die();
    // Exactly one body on the shield shows that the throw was not carried out a second time.
    EXPECT_EQ(c->shield->GetComponents<Rigidbody>().size(), 1u);
}

TEST_F(CharacterFate, WinStopsTheWalkAtOnceAndThrowsTheShieldForward) {
    Character* c = MakeCharacter({0, 0, 0});
    // 100 pixels right of centre is 0.25 rad, about 14 degrees, so the walk is not simply along
    // +Z.
    HoldFinger(370);
    SteerFrames(*c, 10);
    // Saved before Win, which stops the walk, so the throw can be compared with the direction the
    // character had.
    const Vector3 walking = c->Direction();
    c->Win();
    EXPECT_FALSE(c->pointer);
    EXPECT_TRUE(c->GetComponent<Animator>()->IsTriggerSet("celebrate"));
    const Vector3 at = c->GetTransform().Position();
    // The finger is still down and steering is still called, so Win has to block movement by
    // itself.
    SteerFrames(*c, 20);
    EXPECT_NEAR(glm::length(c->GetTransform().Position() - at), 0.0f, 1e-3f) << "whatever the finger does";
    const Vector3 thrown = c->shield->GetComponent<Rigidbody>()->Velocity();
    EXPECT_GT(glm::dot(thrown, walking), 0.1f);
}

// The held shield sits on the figure's layer, which the floor ignores; thrown at the win, it lands
// on the floor instead of sinking through it.
TEST_F(CharacterFate, TheShieldThrownAtTheWinLandsOnTheFloor) {
    physics->SetGravity({0, -9.81f, 0});
    // One unit thick and centred at -0.5, so its top lies at y = 0, the height the landing is
    // measured against.
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Character* c = MakeCharacter({0, 0, 0});
    // Must be set before Win: the test is about a shield that starts on this layer and is then
    // thrown.
    c->shield->SetLayer(Layer("humanBody"));
    StepFrames(1);
    c->Win();
    SteerFrames(*c, 180);
    // The small negative margin tolerates slight sinking into the floor on contact.
    EXPECT_GT(c->shield->GetTransform().Position().y, -0.05f);
    EXPECT_LT(c->shield->GetTransform().Position().y, 1.0f) << "fallen, not left hanging";
}

} // namespace
} // namespace vexa::test
