/*
 * Drives a linked pair of portals in a 2D physics scene and checks when a body is carried across.
 * The fixture builds and links the pair; a test then drops a ball inside A's trigger, lets time
 * pass and reads the ball's position, the busy flags and the spark colours. Scene time has to be
 * stepped before a result shows. The refusal tests wait at least as long as a normal transfer
 * takes, so a ball still at its start was held back and not merely slow.
 */
#include "game/objects/Teleport.h"
#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelManager.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/render/ParticleSystem.h"
#include "tests/game/objects/Props2DScene.h"

namespace vexa::test {
namespace {

// Two portals 10 m apart under a level root, each with a particle effect coloured by its portal.
class TeleportTest : public Props2DScene {
protected:
    // Both portals have to exist before either can point at the other, so the links are made last.
    TeleportTest() {
        level = Place("Level", {0, 0});
        a = MakePortal("A", {0, 0}, {1, 0, 0, 1});
        b = MakePortal("B", {10, 0}, {0, 0, 1, 1});
        a->connectedPortal = b;
        b->connectedPortal = a;
    }
    // The spark colour is not set here, so the idle colour the first test expects has to be
    // applied by the portal itself from its own colour. The 0.5 radius decides which test bodies
    // count as inside: (0.3, 0.2) lies about 0.36 from A's centre, while (-3, 0) is well clear.
    Teleport* MakePortal(const std::string& name, Vector2 at, Color color) {
        SceneObject* o = Place(name, at, level);
        auto* trigger = o->AddComponent<CircleCollider2D>();
        trigger->SetRadius(0.5f);
        trigger->SetTrigger(true);
        Place(name + "Sparks", at, o)->AddComponent<ParticleSystem>();
        auto* portal = o->AddComponent<Teleport>();
        portal->color = color;
        return portal;
    }
    static Color Sparks(const Teleport* portal) {
        return portal->Object().GetComponentInChildren<ParticleSystem>()->startColor;
    }

    SceneObject* level = nullptr;
    Teleport* a = nullptr;
    Teleport* b = nullptr;
};

TEST_F(TeleportTest, TravellerArrivesAtRestWithoutItsJoints) {
    // Starts off centre on purpose: arriving at (10, 0) and not at (10.3, 0.2) shows that the
    // offset from the entry is dropped.
    Rigidbody2D* ball = Ball("Ball", {0.3f, 0.2f}, 0.2f, level);
    ball->SetVelocity({0, 0});
    ball->SetAngularVelocity(90);
    ball->Object().AddComponent<HingeJoint2D>(); // holds the ball to the world
    Rigidbody2D* sibling = Ball("Sibling", {-3, 0}, 0.2f, level);
    // The sibling stays outside the portal, yet its joint must go too, because it would still tie
    // the ball to a body left behind.
    sibling->Object().AddComponent<HingeJoint2D>()->SetConnectedBody(ball);
    StepFrames(2);
    EXPECT_TRUE(a->busy && b->busy);
    EXPECT_EQ(Sparks(a), (Color{1, 0, 0, 1})) << "idle colour until the traveller arrives";
    StepSeconds(0.25);

    const Vector3 p = ball->Object().GetTransform().Position();
    EXPECT_NEAR(p.x, 10, 1e-3f);
    EXPECT_NEAR(p.y, 0, 1e-3f);
    EXPECT_EQ(ball->Velocity(), (Vector2{0, 0}));
    EXPECT_EQ(ball->AngularVelocity(), 0);
    EXPECT_TRUE(ball->Object().GetComponents<Joint2D>().empty());
    EXPECT_TRUE(sibling->Object().GetComponents<Joint2D>().empty());
    EXPECT_EQ(ball->Object().Layer(), 0);
    // The counter is static, so a lower bound is used instead of an exact count that would depend
    // on earlier transfers.
    EXPECT_GE(Teleport::transfers, 1);
    EXPECT_EQ(Sparks(a), (Color{1, 1, 1, 1}));
    EXPECT_EQ(Sparks(b), (Color{1, 1, 1, 1}));
}

// While the traveller stands in B nothing goes through the pair, either way; once it has left, the
// next exit check frees both portals and restores their colours.
TEST_F(TeleportTest, PairStaysShutUntilTheExitIsClear) {
    Rigidbody2D* ball = Ball("Ball", {0.1f, 0}, 0.2f, level);
    StepSeconds(0.3);
    ASSERT_NEAR(ball->Position().x, 10, 1e-3f);
    ASSERT_EQ(b->ignoreObjects.size(), 1u);

    Rigidbody2D* second = Ball("Second", {0.1f, 0}, 0.2f, level);
    StepSeconds(1.0);
    EXPECT_NEAR(second->Position().x, 0.1f, 1e-3f) << "a second body is not sent during a transfer";
    EXPECT_NEAR(ball->Position().x, 10, 1e-3f) << "the exit does not send its arrival back";
    EXPECT_TRUE(a->busy && b->busy);

    // Five metres above B's centre, the ball is far outside the 0.5 trigger.
    second->Object().GetTransform().SetPosition({-5, 0, 0}); // out of A too, so A stays free
    ball->SetPosition({10, 5});
    StepSeconds(0.31);
    EXPECT_FALSE(a->busy);
    EXPECT_FALSE(b->busy);
    EXPECT_TRUE(b->ignoreObjects.empty());
    EXPECT_EQ(Sparks(a), (Color{0, 0, 1, 1})) << "both take the exit portal's colour";
    EXPECT_EQ(Sparks(b), (Color{0, 0, 1, 1}));
}

TEST_F(TeleportTest, BodyOnThePooLayerRestsInAPortal) {
    Rigidbody2D* ball = Ball("Ball", {0.1f, 0}, 0.2f, level);
    ball->Object().SetLayer(Layers::NameToLayer("poo"));
    StepSeconds(0.5);
    EXPECT_NEAR(ball->Position().x, 0.1f, 1e-3f);
    EXPECT_FALSE(a->busy);
}

// An action replay shows what happened: no portal takes a body while the controller replays.
TEST_F(TeleportTest, NothingTravelsDuringAReplay) {
    SceneObject* holder = Place("Controller", {50, 50});
    holder->SetActive(false);
    auto* controller = holder->AddComponent<LevelManager>();
    controller->replay = true;
    // This pointer is global and outlives the test, so it is cleared at the end. The checks in
    // between are EXPECTs, which let the test run on to that reset even when one fails.
    GlobalManager::levelManager = controller;
    Rigidbody2D* ball = Ball("Ball", {0.1f, 0}, 0.2f, level);
    StepSeconds(0.5);
    EXPECT_NEAR(ball->Position().x, 0.1f, 1e-3f);
    EXPECT_FALSE(a->busy || b->busy);
    // The ball has been inside A all along, so a portal must also take bodies already resting in
    // it, not just new arrivals.
    controller->replay = false;
    StepSeconds(0.3);
    EXPECT_NEAR(ball->Position().x, 10, 1e-3f) << "the same body goes once the replay is over";
    GlobalManager::levelManager = nullptr;
}

TEST_F(TeleportTest, UnpairedPortalSendsNothing) {
    a->connectedPortal = nullptr;
    Rigidbody2D* ball = Ball("Ball", {0.1f, 0}, 0.2f, level);
    StepSeconds(0.5);
    EXPECT_NEAR(ball->Position().x, 0.1f, 1e-3f);
}

} // namespace
} // namespace vexa::test
