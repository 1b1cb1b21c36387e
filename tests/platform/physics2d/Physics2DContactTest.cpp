#include "World2DFixture.h"

#include "platform/physics2d/Collision2D.h"

namespace vexa::test {
namespace {

// Records what the world tells its object.
class Recorder final : public Behaviour {
public:
    void OnCollisionEnter2D(const Collision2D& c) override {
        collisions.push_back(c);
        collisionSteps.push_back(Time().physicsStepCount);
    }
    void OnTriggerEnter2D(Collider2D& other) override { Note(enters, other); }
    void OnTriggerStay2D(Collider2D& other) override { Note(stays, other); }
    void OnTriggerExit2D(Collider2D& other) override { Note(exits, other); }

    std::vector<Collision2D> collisions;
    std::vector<std::uint64_t> collisionSteps;
    int enters = 0, stays = 0, exits = 0;
    Collider2D* lastOther = nullptr;

private:
    void Note(int& counter, Collider2D& other) {
        ++counter;
        lastOther = &other;
    }
};

class Contacts2D : public World2D {};

TEST_F(Contacts2D, ContactEnterReachesBothSidesOnceWithPointsAndImpactSpeed) {
    BoxCollider2D* ground = Box("ground", {0, 0}, {10, 1});
    auto* groundLog = ground->Object().AddComponent<Recorder>();
    BoxCollider2D* box = DynamicBox("box", {0, 1.6f}, {1, 1});
    box->AttachedRigidbody()->SetVelocity({0, -3});
    auto* boxLog = box->Object().AddComponent<Recorder>();
    Steps(60); // lands, bounces a little, rests
    ASSERT_EQ(boxLog->collisions.size(), 1u);
    ASSERT_EQ(groundLog->collisions.size(), 1u);
    EXPECT_EQ(boxLog->collisionSteps, groundLog->collisionSteps);
    const Collision2D& seenByBox = boxLog->collisions[0];
    EXPECT_EQ(seenByBox.collider, ground);
    EXPECT_EQ(seenByBox.otherCollider, box);
    EXPECT_EQ(seenByBox.rigidbody, nullptr);
    EXPECT_EQ(seenByBox.otherRigidbody, box->AttachedRigidbody());
    ASSERT_EQ(seenByBox.Contacts().size(), 2u);              // a box flat on the ground: both corners
    EXPECT_NEAR(seenByBox.Contacts()[0].normal.y, 1, 1e-5f); // from the ground up into the box
    EXPECT_NEAR(seenByBox.Contacts()[0].point.y, 0.5f, 0.05f);
    EXPECT_NEAR(groundLog->collisions[0].Contacts()[0].normal.y, -1, 1e-5f);
    EXPECT_GT(seenByBox.relativeVelocity.y, 3); // the ground comes up at the falling box
    EXPECT_EQ(groundLog->collisions[0].relativeVelocity, -seenByBox.relativeVelocity);
    EXPECT_EQ(groundLog->collisions[0].collider, box);
}

// A kinematic trigger sweeping over a static collider (a pair the library's own contacts miss):
// enter once, stay on every step of the overlap, exit once.
TEST_F(Contacts2D, TriggerEnterStayExitForKinematicOverStatic) {
    BoxCollider2D* block = Box("block", {0, 0}, {1, 1});
    const RigidbodyType2D kinematic = RigidbodyType2D::Kinematic;
    BoxCollider2D* sensor = Box("sensor", {-2, 0}, {1, 1}, &kinematic);
    sensor->SetTrigger(true);
    auto* sensorLog = sensor->Object().AddComponent<Recorder>();
    auto* blockLog = block->Object().AddComponent<Recorder>();
    sensor->AttachedRigidbody()->SetVelocity({5, 0}); // 0.1 m per step
    Steps(40);
    EXPECT_EQ(sensorLog->enters, 1);
    EXPECT_EQ(sensorLog->exits, 1);
    EXPECT_EQ(sensorLog->lastOther, block);
    EXPECT_EQ(blockLog->enters, 1);
    EXPECT_EQ(blockLog->exits, 1);
    EXPECT_EQ(blockLog->lastOther, sensor);
    // Overlapping while the centres are within 1 m (skin included): about 20 steps of 0.1 m.
    EXPECT_GE(sensorLog->stays, 19);
    EXPECT_LE(sensorLog->stays, 21);
    EXPECT_EQ(sensorLog->stays, blockLog->stays);
    EXPECT_TRUE(sensorLog->collisions.empty());
}

TEST_F(Contacts2D, DisablingATriggerEndsItsOverlapAndAHandlerMayDestroy) {
    CircleCollider2D* portal = Circle("portal", {0, 0}, 1);
    portal->SetTrigger(true);
    auto* log = portal->Object().AddComponent<Recorder>();
    BoxCollider2D* crate = DynamicBox("crate", {0, 0}, {0.5f, 0.5f});
    crate->AttachedRigidbody()->SetGravityScale(0);
    Steps(3);
    EXPECT_EQ(log->enters, 1);
    EXPECT_EQ(log->stays, 3);
    portal->SetEnabled(false);
    Steps(2);
    EXPECT_EQ(log->exits, 1);
    EXPECT_EQ(log->stays, 3);
    portal->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(log->enters, 2);
    engine.GetScene().Destroy(&crate->Object());
    Steps(2);
    EXPECT_EQ(log->stays, 4); // nothing is told about a destroyed collider
}

} // namespace
} // namespace vexa::test
