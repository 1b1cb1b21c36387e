#include "game/combat/Enemy.h"
#include "game/objects/Ant.h"
#include "game/objects/Bomb.h"
#include "game/objects/Bonus.h"
#include "game/objects/Dynamic.h"
#include "game/objects/DynamicPoly.h"
#include "game/objects/Glass.h"
#include "game/objects/Saw.h"
#include "game/play/GlobalManager.h"
#include "game/play/Level.h"
#include "game/play/LevelManager.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/scene/ObjectPool.h"
#include "tests/game/objects/Props2DScene.h"
#include "tests/support/CaseName.h"

#include <algorithm>
#include <cmath>

namespace vexa::test {
namespace {

class PropsTest : public Props2DScene {
protected:
    // Runs frames until `steps` more physics steps have happened.
    void Steps(int steps) {
        const auto target = engine.Clock().physicsStepCount + static_cast<std::uint64_t>(steps);
        while (engine.Clock().physicsStepCount < target) engine.Frame(Engine::kHeadlessFrameTime);
    }
    // A level controller that never runs (its object stays inactive), holding `root` as its level.
    void ControllerWithLevel(SceneObject* root) {
        SceneObject* holder = Place("Controller", {0, 0});
        holder->SetActive(false);
        auto* controller = holder->AddComponent<LevelManager>();
        controller->level = root->AddComponent<Level>();
        GlobalManager::levelManager = controller;
    }
    ~PropsTest() override { GlobalManager::levelManager = nullptr; }
};

// Mass and kind from the collider: a box is a unit square scaled by the object, a ball its circle,
// and a ball wins when both are there.
TEST_F(PropsTest, DynamicMassFollowsItsSize) {
    SceneObject* ball = Place("Ball", {0, 0});
    ball->GetTransform().SetLocalScale({2, 2, 1});
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    auto* ballKind = ball->AddComponent<Dynamic>();

    SceneObject* box = Place("Box", {5, 0});
    box->GetTransform().SetLocalScale({2, 3, 1});
    box->AddComponent<Rigidbody2D>();
    box->AddComponent<BoxCollider2D>()->SetSize({7, 7}); // the size itself does not count
    auto* boxKind = box->AddComponent<Dynamic>();

    SceneObject* both = Place("Both", {-5, 0});
    both->AddComponent<Rigidbody2D>();
    both->AddComponent<BoxCollider2D>();
    both->AddComponent<CircleCollider2D>()->SetRadius(1);
    auto* bothKind = both->AddComponent<Dynamic>();

    SceneObject* bare = Place("Bare", {0, 5});
    bare->AddComponent<Rigidbody2D>()->SetMass(3);
    bare->AddComponent<Dynamic>()->objType = ObjType::Bomb;
    StepFrames(1);

    EXPECT_NEAR(ball->GetComponent<Rigidbody2D>()->Mass(), 157.08f, 0.01f);
    EXPECT_EQ(ballKind->objType, ObjType::DynamicSphere);
    EXPECT_NEAR(box->GetComponent<Rigidbody2D>()->Mass(), 300, 1e-3f);
    EXPECT_EQ(boxKind->objType, ObjType::DynamicBox);
    EXPECT_NEAR(both->GetComponent<Rigidbody2D>()->Mass(), kPi * 50, 1e-3f);
    EXPECT_EQ(bothKind->objType, ObjType::DynamicSphere);
    EXPECT_EQ(bare->GetComponent<Rigidbody2D>()->Mass(), 3) << "no collider: mass and kind stay";
    EXPECT_EQ(bare->GetComponent<Dynamic>()->objType, ObjType::Bomb);
}

struct PushCase {
    float separation; // between the bomb's circle and the body's
    float force;      // expected push, newtons
};

class BombPush : public PropsTest, public ::testing::WithParamInterface<PushCase> {};

// A 1 kg ball at a known separation from a bomb: the speed it gains in the one step the force acts
// tells the push. Overlaps deeper than the guard are pushed as the guard says, never infinitely.
TEST_P(BombPush, ForceFallsWithTheGap) {
    const PushCase& c = GetParam();
    SceneObject* level = Place("Level", {0, 0});
    ControllerWithLevel(level);
    SceneObject* bombObject = Place("Bomb", {0, 0}, level);
    bombObject->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
    auto* bomb = bombObject->AddComponent<Bomb>();
    Rigidbody2D* ball = Ball("Ball", {1.0f + c.separation, 0}, 0.5f, level);
    ball->Object().SetLayer(Layers::NameToLayer("nonCollidable")); // only the push moves it
    Rigidbody2D* nested = Ball("Nested", {0, 1.0f + c.separation}, 0.5f, Place("Group", {0, 0}, level));
    nested->Object().SetLayer(Layers::NameToLayer("nonCollidable"));
    world->IgnoreLayerCollision(Layers::NameToLayer("nonCollidable"), 0);
    world->IgnoreLayerCollision(Layers::NameToLayer("nonCollidable"), Layers::NameToLayer("nonCollidable"));
    Steps(1);

    bomb->PushNearby(nullptr);
    Steps(1);
    const float dt = 0.02f;
    EXPECT_NEAR(ball->Velocity().x, c.force * dt, 1e-2f);
    EXPECT_NEAR(ball->Velocity().y, 0, 1e-4f);
    EXPECT_EQ(nested->Velocity(), (Vector2{0, 0})) << "only direct children of the level are pushed";
}

INSTANTIATE_TEST_SUITE_P(Separations, BombPush,
                         ::testing::Values(PushCase{0, 1300}, PushCase{1, 650}, PushCase{1.9f, 1300 / 2.9f},
                                           PushCase{2, 0}, PushCase{3, 0}, PushCase{-0.25f, 1300 / 0.75f},
                                           PushCase{-0.9f, 2600}),
                         [](const auto& row) { return "Gap" + NumberName(row.param.separation); });

TEST_F(PropsTest, TappedBombBurstsOnce) {
    SceneObject* level = Place("Level", {0, 0});
    ControllerWithLevel(level);
    SceneObject* bombObject = Place("Bomb", {0, 0}, level);
    bombObject->AddComponent<CircleCollider2D>();
    auto* bomb = bombObject->AddComponent<Bomb>();
    const int before = Bomb::explosions;
    bomb->Explode();
    bomb->Explode();
    StepFrames(1);
    EXPECT_EQ(Bomb::explosions, before + 1);
    EXPECT_EQ(level->GetTransform().ChildCount(), 0u);
}

// A box hinged at its centre spins at the ant's rate; a ball thrown at it changes nothing once the
// next step has restored the spin.
TEST_F(PropsTest, AntKeepsItsSpinAfterACollision) {
    SceneObject* ant = Place("Ant", {0, 0});
    auto* body = ant->AddComponent<Rigidbody2D>();
    body->SetAngularDrag(0);
    ant->AddComponent<BoxCollider2D>()->SetSize({2, 0.4f});
    ant->AddComponent<HingeJoint2D>();
    ant->AddComponent<Ant>();
    Rigidbody2D* ball = Ball("Ball", {-3, 0.5f}, 0.3f);
    ball->SetVelocity({6, 0});
    bool touched = false;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        touched = touched || std::abs(body->AngularVelocity() - Ant::kAngularVelocity) > 1;
    }
    ball->Object().SetActive(false);
    Steps(1);
    EXPECT_TRUE(touched) << "the ball should have knocked the spin off for a step";
    EXPECT_NEAR(body->AngularVelocity(), -1155.0f, 1e-2f);
}

struct RamCase {
    float blockSpeed;
    float enemyMass; // the block weighs 2 x 1 kg
    bool dies;
};

class DynamicPolyRam : public PropsTest, public ::testing::WithParamInterface<RamCase> {};

TEST_P(DynamicPolyRam, KillsOnlyLighterEnemiesWhenMoving) {
    const RamCase& c = GetParam();
    SceneObject* enemyObject = Place("Enemy", {0, 0});
    auto* enemyBody = enemyObject->AddComponent<Rigidbody2D>();
    enemyBody->SetMass(c.enemyMass);
    enemyObject->AddComponent<BoxCollider2D>();
    auto* enemy = enemyObject->AddComponent<Enemy>();
    enemy->body = enemyObject;

    Rigidbody2D* block = Ball("Block", {-0.99f, 0}, 0.5f);
    block->Object().AddComponent<DynamicPoly>();
    block->SetVelocity({c.blockSpeed, 0});
    Steps(3);
    EXPECT_NEAR(block->Mass(), 2, 1e-5f);
    EXPECT_EQ(enemy->dead, c.dies);
}

INSTANTIATE_TEST_SUITE_P(Rams, DynamicPolyRam,
                         ::testing::Values(RamCase{0, 1, false}, RamCase{4, 7.9f, true}, RamCase{4, 8, false},
                                           RamCase{4, 20, false}),
                         [](const auto& row) {
                             return "Speed" + NumberName(row.param.blockSpeed) + "Mass" +
                                    NumberName(row.param.enemyMass);
                         });

TEST_F(PropsTest, SawStartsClockwiseAndKillsWhoItTouches) {
    SceneObject* sawObject = Place("Saw", {0, 0});
    auto* sawBody = sawObject->AddComponent<Rigidbody2D>();
    sawBody->SetBodyType(RigidbodyType2D::Kinematic);
    sawObject->AddComponent<CircleCollider2D>();
    sawObject->AddComponent<Saw>();
    SceneObject* enemyObject = Place("Enemy", {1.5f, 0});
    auto* enemyBody = enemyObject->AddComponent<Rigidbody2D>();
    enemyBody->SetVelocity({-5, 0});
    enemyObject->AddComponent<BoxCollider2D>();
    auto* enemy = enemyObject->AddComponent<Enemy>();
    Steps(1);
    EXPECT_NEAR(sawBody->AngularVelocity(), -200, 1e-3f);
    Steps(15);
    EXPECT_TRUE(enemy->dead);
}

// A loose body touching the bonus takes it once: the effect stays under the level, one Collect.
TEST_F(PropsTest, BonusTakenByALooseBody) {
    SceneObject* level = Place("Level", {0, 0});
    SceneObject* bonusObject = Place("Bonus", {0, 0}, level);
    auto* trigger = bonusObject->AddComponent<CircleCollider2D>();
    trigger->SetTrigger(true);
    SceneObject* effect = Place("Sparkles", {0, 0}, bonusObject);
    effect->SetActive(false);
    bonusObject->AddComponent<Bonus>()->particles = effect;
    int collected = 0;
    EventConnection listening = Bonus::Collect.Connect([&](bool black) {
        EXPECT_FALSE(black);
        ++collected;
    });
    Ball("First", {0.2f, 0}, 0.2f, level);
    Ball("Second", {-0.2f, 0}, 0.2f, level);
    Steps(2);
    StepFrames(1);
    EXPECT_EQ(collected, 1);
    EXPECT_TRUE(effect->IsActiveSelf());
    EXPECT_EQ(effect->GetTransform().Parent(), &level->GetTransform());
    EXPECT_EQ(level->GetTransform().Find("Bonus"), nullptr);
}

// Over many frames about one in twenty shows a sparkle, always at an outline point that no other
// collider covers, from the glints the pool holds.
TEST_F(PropsTest, GlassSparklesAtUncoveredPoints) {
    SceneObject* glass = Place("Glass", {0, 0});
    glass->AddComponent<PolygonCollider2D>()->SetPoints({{-1, -1}, {1, -1}, {1, 1}, {-1, 1}});
    glass->AddComponent<Glass>();
    SceneObject* cover = Place("Cover", {1, 1});
    cover->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f}); // hides the corner (1, 1)
    int blinks = 0;
    std::vector<ObjectId> made; // every glint object seen
    const int frames = 4000;
    for (int i = 0; i < frames; ++i) {
        StepFrames(1);
        for (SceneObject* root : engine.GetScene().Roots()) {
            SceneObject& o = *root;
            if (o.Name().rfind("Blink", 0) != 0 || o.IsDestroyed()) continue;
            if (std::find(made.begin(), made.end(), o.Id()) == made.end()) made.push_back(o.Id());
            if (!o.IsActiveSelf()) continue; // waiting in the pool
            const Vector3 p = o.GetTransform().Position();
            EXPECT_FALSE(p.x > 0.5f && p.y > 0.5f) << "sparkle under the cover";
            EXPECT_FLOAT_EQ(p.z, -0.26f);
            ++blinks;
            engine.Pool().Despawn(&o);
        }
    }
    // The glints are the ones made ready before play, used again and again.
    EXPECT_EQ(made.size(), static_cast<std::size_t>(Glass::kReadyGlints));
    // Three uncovered corners of four: 0.05 x 3/4 of the frames, give or take.
    EXPECT_GT(blinks, frames * 0.0375 * 0.7);
    EXPECT_LT(blinks, frames * 0.0375 * 1.3);
}

} // namespace
} // namespace vexa::test
