#include "tests/platform/physics3d/Physics3DFixture.h"

#include "platform/scene/Layers.h"

#include <cmath>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace vexa::testing {
namespace {

constexpr float kDt = GameClock::kFixedDeltaTime;

using Bodies3D = Physics3DFixture;

TEST_F(Bodies3D, KinematicRagdollTurnedDynamicStartsAtRestThenFalls) {
    Rigidbody* part = BoxBody("part", {0, 5, 0}, 0.5f, true);
    // Animated while kinematic: Bullet gives it the velocity of that motion.
    for (int i = 0; i < 10; ++i) {
        part->GetTransform().SetPosition({0.1f * float(i), 5, 0});
        Steps(1);
        EXPECT_FLOAT_EQ(part->Position().y, 5.0f);
    }
    // Moving 0.1 per step amounts to 0.1 / kDt metres per second, although SetVelocity was not
    // called.
    EXPECT_NEAR(part->Velocity().x, 0.1f / kDt, 1e-2f);

    part->isKinematic = false;
    // The sweep left the body with a sideways velocity. It is cleared after the switch to dynamic
    // so that the fall starts from rest and x stays put.
    part->SetVelocity({0, 0, 0});
    part->SetAngularVelocity({0, 0, 0});
    const Vector3 start = part->Position();
    Steps(1);
    EXPECT_NEAR(part->Velocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(part->Velocity().y, -9.81f * kDt, 1e-4f);
    Steps(24);
    EXPECT_NEAR(part->Position().x, start.x, 1e-5f);
    // Each step updates the velocity first and then moves by the new velocity, so step n moves g *
    // kDt * kDt * n. Over 1 + 24 = 25 steps this sums to 25 * 26 / 2 = 325 times g * kDt * kDt,
    // slightly more than the textbook g * t * t / 2.
    EXPECT_NEAR(part->Position().y, start.y - 9.81f * kDt * kDt * 25 * 26 / 2, 1e-3f);

    // And back: a kinematic body holds where its Transform puts it.
    part->isKinematic = true;
    part->GetTransform().SetPosition({0, 8, 0});
    Steps(5);
    EXPECT_FLOAT_EQ(part->Position().y, 8.0f);
}

// A kinematic body that nothing in the world can meet (an animated ragdoll part while its owner
// lives) sleeps in the simulation; it must still answer queries where it was last moved, report
// the velocity of its motion, and push a body that turns up on a layer it meets as an awake one does.
TEST_F(Bodies3D, KinematicBodyThatNothingMeetsStaysInQueriesAndPushesOnceMet) {
    constexpr int kPartLayer = 12;
    physics->SetLayersCollide(kPartLayer, 0, false);
    Ground();
    BoxBody("ball", {3, 4, 0}, 0.5f); // dynamic on layer 0: it cannot meet the part
    Rigidbody* part = BoxBody("part", {-3, 0.3f, 0}, 0.6f, true);
    part->Object().SetLayer(kPartLayer);
    auto* recorder = part->Object().AddComponent<ContactRecorder>();
    for (int i = 1; i <= 10; ++i) {
        part->MovePosition({-3.0f + 0.05f * float(i), 0.3f, 0});
        Steps(1);
    }
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-2.5f, 5, 0}, {0, -1, 0}, hit, 10, Layers::Bit(kPartLayer)));
    EXPECT_EQ(hit.collider, part->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.point.y, 0.6f, 0.05f);
    EXPECT_FALSE(Physics::Raycast({-2.9f, 5, 0}, {0, -1, 0}, hit, 10, Layers::Bit(kPartLayer)))
        << "a query sees the part where it is now, not where it started";
    EXPECT_NEAR(part->Velocity().x, 0.05f / kDt, 1e-2f);
    EXPECT_NEAR(part->AngularVelocity().y, 0.0f, 1e-4f);

    // A crate on the part's own layer: the part wakes and shoves it along +x at its own pace.
    Rigidbody* crate = BoxBody("crate", {-1.5f, 0.5f, 0});
    crate->Object().SetLayer(kPartLayer);
    for (int i = 11; i <= 40; ++i) {
        part->MovePosition({-3.0f + 0.05f * float(i), 0.3f, 0});
        Steps(1);
    }
    EXPECT_EQ(recorder->collisions, (std::vector<std::string>{"crate"}));
    EXPECT_GT(crate->Position().x, -1.4f);
    EXPECT_LT(crate->Velocity().x, 2.0f * 0.05f / kDt) << "no kick from a stale pose on waking";
}

// How a partner for the sleeping part turns up.
enum class Partner { NewBody, KinematicTurnedDynamic };

struct WakeRun {
    std::vector<float> values; // the part's velocities while it sways, then the crate's pose
    std::vector<std::string> contacts;
};

// A two-part chain swaying under a moving root, and a crate that becomes something the lower part
// meets at step 30. With `keepAwake`, a trigger on the parts' layer far away keeps them awake
// throughout; without it they sleep until the crate turns up.
WakeRun PlayWake(Partner partner, bool keepAwake) {
    constexpr int kPartLayer = 12;
    Engine engine;
    Physics3D& physics = engine.InstallSystem<Physics3D>();
    physics.SetLayersCollide(kPartLayer, 0, false);
    Scene& scene = engine.GetScene();
    auto box = [&](const char* name, Vector3 at, SceneObject* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent);
        o->GetTransform().SetLocalPosition(at);
        o->AddComponent<BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
        return o;
    };
    SceneObject* ground = box("ground", {0, -0.5f, 0});
    ground->GetComponent<BoxCollider>()->size = {40, 1, 40};
    ground->SetLayer(kPartLayer + 1); // one the crate stands on
    SceneObject* root = scene.CreateObject("root");
    root->GetTransform().SetPosition({-2, 0.6f, 0});
    SceneObject* upper = box("upper", {0, 0.5f, 0}, root);
    SceneObject* lower = box("lower", {0.3f, -0.6f, 0}, upper);
    std::vector<Rigidbody*> parts;
    for (SceneObject* o : {upper, lower}) {
        o->SetLayer(kPartLayer);
        parts.push_back(o->AddComponent<Rigidbody>());
        parts.back()->isKinematic = true;
    }
    auto* recorder = lower->AddComponent<ContactRecorder>();
    if (keepAwake) {
        SceneObject* sensor = box("sensor", {30, 5, 30});
        sensor->SetLayer(kPartLayer);
        sensor->GetComponent<BoxCollider>()->isTrigger = true;
    }
    SceneObject* crate = box("crate", {-0.6f, 0.3f, 0});
    auto* crateBody = crate->AddComponent<Rigidbody>();
    crateBody->isKinematic = partner == Partner::KinematicTurnedDynamic;
    if (partner == Partner::NewBody) crate->SetActive(false);
    crate->SetLayer(kPartLayer);

    WakeRun run;
    for (int step = 1; step <= 60; ++step) {
        root->GetTransform().SetPosition({-2.0f + 0.03f * float(step), 0.6f, 0});
        upper->GetTransform().SetLocalEulerAngles({0, 0, 20.0f * std::sin(0.3f * float(step))});
        lower->GetTransform().SetLocalEulerAngles({0, 10.0f * std::cos(0.2f * float(step)), 0});
        if (step == 30) {
            if (partner == Partner::NewBody) crate->SetActive(true);
            if (partner == Partner::KinematicTurnedDynamic) crateBody->isKinematic = false;
        }
        engine.Frame(GameClock::kFixedDeltaTime);
        if (step % 7 == 0 || step == 29) {
            for (Rigidbody* part : parts) {
                const Vector3 v = part->Velocity();
                const Vector3 w = part->AngularVelocity();
                run.values.insert(run.values.end(), {v.x, v.y, v.z, w.x, w.y, w.z});
            }
        }
    }
    const Vector3 p = crateBody->Position();
    const Quaternion q = crateBody->Rotation();
    run.values.insert(run.values.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    run.contacts = recorder->collisions;
    return run;
}

// Sleeping is only a saving: a part that slept until something could meet it moves, reports its
// velocities and pushes exactly as one that was awake all along, however the partner turns up.
TEST(Physics3DDormancy, ASleepingPartWakesAsIfItHadNeverSlept) {
    for (Partner partner : {Partner::NewBody, Partner::KinematicTurnedDynamic}) {
        SCOPED_TRACE(static_cast<int>(partner));
        const WakeRun slept = PlayWake(partner, false);
        const WakeRun awake = PlayWake(partner, true);
        ASSERT_EQ(slept.values.size(), awake.values.size());
        EXPECT_EQ(std::memcmp(slept.values.data(), awake.values.data(), slept.values.size() * sizeof(float)), 0);
        EXPECT_EQ(slept.contacts, awake.contacts);
        EXPECT_FALSE(slept.contacts.empty()) << "the crate was reached";
    }
}

// One way of pushing, with the x velocity expected at three moments. Together the three values
// tell a push that waits for the step from one that acts at once, and show that it is not applied
// again.
struct PushCase {
    const char* name;
    ForceMode mode;
    float expectedAtOnce;   // velocity right after the call
    float expectedAfterOne; // after one step
    float expectedAfterTwo; // after a second step without another call
};

class Push3D : public Physics3DFixture, public ::testing::WithParamInterface<PushCase> {};

TEST_P(Push3D, ForcesActForOneStepImpulsesAtOnce) {
    Rigidbody* body = BoxBody("body", {0, 5, 0});
    // A mass other than 1 separates the modes that divide by mass from those that don't: an
    // Impulse of 10 gives 10 / 2 = 5, a VelocityChange of 10 gives 10.
    body->mass = 2.0f;
    body->useGravity = false;
    body->angularDrag = 0;
    Steps(1);
    body->AddForce({10, 0, 0}, GetParam().mode);
    EXPECT_NEAR(body->Velocity().x, GetParam().expectedAtOnce, 1e-5f);
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, GetParam().expectedAfterOne, 1e-5f);
    Steps(1);
    // Equal to the value one step earlier in every mode: a force is used up by the step that
    // applies it and has to be added again to keep pushing.
    EXPECT_NEAR(body->Velocity().x, GetParam().expectedAfterTwo, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Modes, Push3D,
                         ::testing::Values(PushCase{"Force", ForceMode::Force, 0, 10 / 2.0f * kDt, 10 / 2.0f * kDt},
                                           PushCase{"Acceleration", ForceMode::Acceleration, 0, 10 * kDt, 10 * kDt},
                                           PushCase{"Impulse", ForceMode::Impulse, 5, 5, 5},
                                           PushCase{"VelocityChange", ForceMode::VelocityChange, 10, 10, 10}),
                         [](const auto& param) { return std::string(param.param.name); });

// A velocity set by game code reaches every dynamic body, whichever way it came into the world and
// whatever left the world before it.
TEST_F(Bodies3D, AVelocitySetReachesEveryDynamicBodyHoweverItJoined) {
    std::vector<Rigidbody*> bodies;
    bodies.reserve(6);
    for (int i = 0; i < 4; ++i) bodies.push_back(BoxBody("box" + std::to_string(i), {3.0f * float(i), 5, 0}));
    Rigidbody* turned = BoxBody("turned", {12, 5, 0}, 1.0f, true);
    Steps(1);
    Destroy(&bodies[1]->Object());
    bodies.erase(bodies.begin() + 1);
    turned->isKinematic = false;
    bodies.push_back(turned);
    SceneObject* late = StaticBox("late", {15, 5, 0}, {1, 1, 1});
    bodies.push_back(late->AddComponent<Rigidbody>());
    Steps(1);
    for (Rigidbody* body : bodies) {
        body->useGravity = false;
        body->SetVelocity({0, 0, 2});
    }
    Steps(1);
    for (Rigidbody* body : bodies) {
        SCOPED_TRACE(body->Object().Name());
        EXPECT_NEAR(body->Velocity().z, 2.0f, 1e-4f);
        EXPECT_GT(body->GetTransform().Position().z, 0.0f);
    }
}

TEST_F(Bodies3D, ForceAtAPointAlsoTurnsTheBody) {
    Rigidbody* body = BoxBody("body", {0, 5, 0});
    body->useGravity = false;
    body->angularDrag = 0;
    Steps(1);
    body->AddForceAtPosition({0, 0, 1}, {0, 5, 0}, ForceMode::Impulse); // through the centre
    EXPECT_NEAR(glm::length(body->AngularVelocity()), 0.0f, 1e-6f);
    body->AddForceAtPosition({0, 0, 1}, {0.5f, 5, 0}, ForceMode::Impulse);
    // Unit cube, unit mass: I = 1/6, so w = 6 * (r x J) = 6 * (0.5 x 1) about -y.
    EXPECT_NEAR(body->AngularVelocity().y, -3.0f, 1e-4f);
    // Both impulses count in full for the linear motion, wherever they act: 1 + 1 on a unit mass
    // gives 2.
    EXPECT_NEAR(body->Velocity().z, 2.0f, 1e-5f);
    Steps(10);
    EXPECT_NEAR(body->AngularVelocity().y, -3.0f, 1e-3f);
    // This is the y component of the quaternion, not an angle. For a small turn it has the sign of
    // the rotation about y.
    EXPECT_LT(body->Rotation().y, 0.0f); // turning about -y
    body->isKinematic = true;
    body->AddForce({100, 0, 0}, ForceMode::Impulse); // kinematic bodies ignore pushes
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 0.0f, 1e-5f);
}

TEST_F(Bodies3D, DragSlowsTheBodyEachStep) {
    Rigidbody* body = BoxBody("body", {0, 5, 0});
    body->useGravity = false;
    body->drag = 5.0f;
    body->SetVelocity({1, 0, 0});
    Steps(1);
    // Drag divides the velocity by 1 + kDt * drag instead of subtracting a share of it. With a
    // step of 0.02 s that would be 1 / 1.1 = 0.909, where subtracting would give 0.9. The division
    // can't reverse the motion, however large the drag.
    EXPECT_NEAR(body->Velocity().x, 1.0f / (1.0f + kDt * 5.0f), 1e-5f);
}

TEST_F(Bodies3D, GravityFollowsTheBodyAndTheWorldSettingAtRunTime) {
    Rigidbody* body = BoxBody("body", {0, 50, 0});
    Steps(10);
    body->useGravity = false;
    // Taken after gravity is switched off for this body, so it must hold exactly from here on,
    // with no drag or leftover pull.
    const float v = body->Velocity().y;
    Steps(10);
    EXPECT_FLOAT_EQ(body->Velocity().y, v);
    body->useGravity = true;
    physics->SetGravity({0, 0, -2});
    Steps(10);
    // The new gravity has no y part, so the old falling speed stays as it was while z gains speed
    // from zero over 10 steps.
    EXPECT_FLOAT_EQ(body->Velocity().y, v);
    EXPECT_NEAR(body->Velocity().z, -2.0f * 10 * kDt, 1e-4f);
}

TEST_F(Bodies3D, BodiesAddedAndDestroyedAtRunTime) {
    Ground();
    SceneObject* crate = StaticBox("crate", {0, 3, 0}, {1, 1, 1});
    Steps(10);
    EXPECT_FLOAT_EQ(crate->GetTransform().Position().y, 3.0f); // static: no body yet

    auto* body = crate->AddComponent<Rigidbody>();
    Steps(100);
    // The ground's top is at y = 0, so a crate of edge 1 rests with its centre at 0.5.
    EXPECT_NEAR(crate->GetTransform().Position().y, 0.5f, 0.02f); // fell and rests on the ground

    crate->GetTransform().SetPosition({0, 3, 0});
    // Removes just the Rigidbody. The BoxCollider stays on the object and must turn back into a
    // static one at the position set just before.
    Destroy(body);
    Steps(20);
    EXPECT_FLOAT_EQ(crate->GetTransform().Position().y, 3.0f); // static again, where it was put
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "crate");
    EXPECT_EQ(hit.GetRigidbody(), nullptr);

    const std::size_t before = physics->WorldObjectCount();
    Destroy(crate);
    Steps(1);
    // The crate counted as one world object again once its body was gone, so destroying it lowers
    // the count by exactly one.
    EXPECT_EQ(physics->WorldObjectCount(), before - 1);
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "ground");
}

TEST_F(Bodies3D, TeleportingADynamicBodyMovesIt) {
    Rigidbody* body = BoxBody("body", {0, 5, 0});
    Steps(5);
    body->GetTransform().SetPosition({3, 20, 0});
    Steps(1);
    EXPECT_NEAR(body->Position().x, 3.0f, 1e-5f);
    // Below 20 because the body goes on falling during the step, but by far less than 1 m.
    EXPECT_GT(body->Position().y, 19.0f);
    body->MovePosition({-3, 20, 0});
    Steps(1);
    EXPECT_NEAR(body->Position().x, -3.0f, 1e-5f);
}

TEST_F(Bodies3D, ChildCollidersFormOneCompoundBody) {
    Ground();
    SceneObject* root = Make("root", {0, 3, 0});
    auto* left = Make("left", {-1, 3, 0}, root)->AddComponent<BoxCollider>();
    // The ball hangs lower, so it lands first.
    auto* right = Make("right", {1, 2.5f, 0}, root)->AddComponent<SphereCollider>();
    right->radius = 0.5f;
    left->size = {1, 1, 1};
    // Added after the child colliders, so the body has to pick up those that already exist below
    // it. The next test covers children that arrive later.
    auto* body = root->AddComponent<Rigidbody>();
    auto* recorder = root->AddComponent<ContactRecorder>();
    Steps(1);
    EXPECT_EQ(physics->WorldObjectCount(), 2u); // ground + the compound
    EXPECT_EQ(left->AttachedRigidbody(), body);
    // The box is bigger than the ball, so the centre of mass sits left of the middle.
    EXPECT_LT(body->WorldCenterOfMass().x, 0.0f);
    // Weighted by volume, 1 for the box and about 0.524 for the ball, the centre would be at (-1 +
    // 0.524) / 1.524, about -0.31, well inside both limits.
    EXPECT_GT(body->WorldCenterOfMass().x, -1.0f);

    Steps(150);
    ASSERT_FALSE(recorder->collisions.empty());
    EXPECT_EQ(recorder->collisions.front(), "ground");
    // The ball's lowest point starts at 2.5 - 0.5 = 2.0 and the box's at 3 - 0.5 = 2.5. The own
    // list shows which child made the contact, although the callback arrives at the root.
    EXPECT_EQ(recorder->own.front(), right);
    // It tips over onto the box as well; each child pair is its own contact.
    EXPECT_NE(std::find(recorder->own.begin(), recorder->own.end(), left), recorder->own.end());
    // Every entry names the ground, so parts of one compound don't report each other.
    EXPECT_EQ(std::count(recorder->collisions.begin(), recorder->collisions.end(), "ground"),
              static_cast<std::ptrdiff_t>(recorder->collisions.size()));
    // The children kept their place within the body.
    const Vector3 offset = left->GetTransform().Position() - right->GetTransform().Position();
    // The children started 2 apart in x and 0.5 in y: sqrt(4 + 0.25). Tumbling may turn this
    // offset but must not change its length.
    EXPECT_NEAR(glm::length(offset), std::sqrt(4.25f), 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(right->GetTransform().Position() + Vector3(0, 5, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "right");
    ASSERT_TRUE(Physics::Raycast(left->GetTransform().Position() + Vector3(0, 5, 0), {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "left");
    EXPECT_EQ(hit.GetRigidbody(), body);
}

TEST_F(Bodies3D, ACompoundLosesAndGainsChildrenAtRunTime) {
    SceneObject* root = Make("root", {0, 10, 0});
    auto* body = root->AddComponent<Rigidbody>();
    body->useGravity = false;
    auto* left = Make("left", {-1, 10, 0}, root)->AddComponent<BoxCollider>();
    Make("right", {1, 10, 0}, root)->AddComponent<BoxCollider>();
    Steps(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({-1, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider, left);

    Destroy(left);
    Steps(2);
    // The remaining box spans x = 0.5 to 1.5, so nothing is left under a ray at x = -1 once the
    // left child is gone.
    EXPECT_FALSE(Physics::Raycast({-1, 20, 0}, {0, -1, 0}, hit));
    ASSERT_TRUE(Physics::Raycast({1, 20, 0}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.GetRigidbody(), body);

    // A new child joins the same body and moves with it.
    Make("extra", {0, 12, 0}, root)->AddComponent<SphereCollider>();
    body->SetVelocity({0, 0, 1});
    Steps(10);
    // Two colliders, one world object: the late child must not get an entry of its own.
    EXPECT_EQ(physics->WorldObjectCount(), 1u);
    // At 1 m/s along z the body has moved 10 * kDt after 10 steps. The ray at x = 0 misses the old
    // box, so the only thing it can hit is the new ball.
    ASSERT_TRUE(Physics::Raycast({0, 20, 10 * GameClock::kFixedDeltaTime}, {0, -1, 0}, hit));
    EXPECT_EQ(hit.collider->Object().Name(), "extra");
}

// A chain of bodies below bodies (a ragdoll's pelvis, thigh and shin), each body added before the
// one above it so that the write-back meets them deepest first: each falls on its own, lands and
// goes to sleep, never carried along by the bodies above it.
TEST_F(Bodies3D, BodiesBelowOtherBodiesKeepTheirOwnMotionAndSleep) {
    Ground();
    SceneObject* parent = Make("parent", {0, 20, 0});
    SceneObject* child = Make("child", {3, 20, 0}, parent);
    SceneObject* grandchild = Make("grandchild", {6, 20, 0}, child);
    std::vector<Rigidbody*> bodies;
    for (SceneObject* o : {grandchild, child, parent}) {
        o->AddComponent<BoxCollider>();
        bodies.push_back(o->AddComponent<Rigidbody>());
    }
    Steps(25);
    const float drop = 20.0f - parent->GetTransform().Position().y;
    EXPECT_GT(drop, 1.0f);
    for (const auto& [object, x] : {std::pair{child, 3.0f}, std::pair{grandchild, 6.0f}}) {
        SCOPED_TRACE(object->Name());
        EXPECT_NEAR(object->GetTransform().Position().y, 20.0f - drop, 1e-3f);
        EXPECT_NEAR(object->GetTransform().Position().x, x, 1e-3f);
    }
    Steps(300);
    for (Rigidbody* rb : bodies) {
        SCOPED_TRACE(rb->Object().Name());
        EXPECT_NEAR(rb->Position().y, 0.5f, 1e-2f) << "on the ground";
        EXPECT_TRUE(rb->IsSleeping());
    }
}

// A body may sleep after a shorter rest than the world's two seconds, but only with everything it
// touches: a box with a short delay lying on one with the usual delay sleeps when that one does.
TEST_F(Bodies3D, ABodySleepsAfterItsOwnRestWithWhatItTouches) {
    Ground();
    Rigidbody* quick = BoxBody("quick", {-3, 0.5f, 0});
    Rigidbody* usual = BoxBody("usual", {3, 0.5f, 0});
    Rigidbody* below = BoxBody("below", {0, 0.5f, 0});
    Rigidbody* above = BoxBody("above", {0, 1.5f, 0});
    quick->sleepDelay = above->sleepDelay = 0.5f;
    std::vector<std::pair<Rigidbody*, float>> slept = {{quick, 0}, {usual, 0}, {below, 0}, {above, 0}};
    for (int step = 1; step <= 200; ++step) {
        Steps(1);
        for (auto& [body, at] : slept) {
            if (at == 0 && body->IsSleeping()) at = float(step) * kDt;
        }
    }
    for (const auto& [body, at] : slept) {
        SCOPED_TRACE(body->Object().Name());
        EXPECT_GT(at, 0.0f) << "asleep";
    }
    EXPECT_GE(slept[0].second, 0.5f);
    EXPECT_LT(slept[0].second, 0.7f) << "after its own rest";
    EXPECT_GE(slept[1].second, 2.0f) << "after the world's";
    EXPECT_NEAR(slept[3].second, slept[2].second, kDt) << "the pile sleeps as one";
    EXPECT_GE(slept[3].second, 2.0f);
}

// A pile of boxes dropped on the ground.
void BuildPile(Scene& scene) {
    scene.CreateObject("ground")->AddComponent<BoxCollider>()->size = {20, 1, 20};
    for (int i = 0; i < 24; ++i) {
        SceneObject* o = scene.CreateObject("box" + std::to_string(i));
        // The small sideways offsets and differing angles keep the boxes from forming a neat
        // column, so they hit, slide and tumble. They come from the index alone, which makes every
        // build the same.
        o->GetTransform().SetPosition({0.3f * float(i % 3), 1.0f + 1.1f * float(i), 0.2f * float(i % 2)});
        o->GetTransform().SetEulerAngles({7.0f * float(i), 13.0f * float(i), 0});
        o->AddComponent<BoxCollider>();
        o->AddComponent<Rigidbody>();
    }
}

// Plays the pile for 4 s, with a push and a late-added body; returns every body's pose.
std::vector<float> PlayPile(Engine& engine) {
    Scene& scene = engine.GetScene();
    // Collected before the late body exists; that one is appended by hand. The index used for the
    // push and the order of the output both depend on this lookup returning the same order in each
    // run.
    std::vector<Rigidbody*> bodies = scene.FindAll<Rigidbody>();
    for (int frame = 0; frame < 240; ++frame) {
        if (frame == 60) bodies[5]->AddForce({300, 0, 0}, ForceMode::Impulse);
        if (frame == 90) {
            SceneObject* late = scene.CreateObject("late");
            late->GetTransform().SetPosition({0, 12, 0});
            late->AddComponent<SphereCollider>();
            bodies.push_back(late->AddComponent<Rigidbody>());
        }
        engine.Frame(Engine::kHeadlessFrameTime);
    }
    std::vector<float> out;
    for (Rigidbody* b : bodies) {
        const Vector3 p = b->Position();
        const Quaternion q = b->Rotation();
        // Seven floats per body, so 24 boxes and the late ball give 25 * 7 = 175 values.
        out.insert(out.end(), {p.x, p.y, p.z, q.w, q.x, q.y, q.z});
    }
    return out;
}

std::vector<float> FreshRun() {
    Engine engine;
    Physics3D::Install(engine);
    BuildPile(engine.GetScene());
    return PlayPile(engine);
}

// Compares the raw bytes, so even a difference in the last bit or in the sign of a zero fails. The
// sizes must match first, or memcmp could read past the shorter vector.
void ExpectBitEqual(const std::vector<float>& first, const std::vector<float>& second) {
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(std::memcmp(first.data(), second.data(), first.size() * sizeof(float)), 0);
}

TEST(Physics3DDeterminism, TwoIdenticalRunsAreBitEqual) {
    const std::vector<float> first = FreshRun();
    ExpectBitEqual(first, FreshRun());
    EXPECT_LT(first[1], 2.0f); // the pile did move: the runs are not trivially equal
}

TEST(Physics3DDeterminism, AReloadedSceneReplaysBitForBit) {
    Engine engine;
    Physics3D::Install(engine);
    engine.RegisterScene("pile", BuildPile);
    auto load = [&] {
        engine.LoadScene("pile");
        engine.Frame(0);
        return PlayPile(engine);
    };
    const std::vector<float> first = load();
    ExpectBitEqual(first, load());
    ExpectBitEqual(first, FreshRun());
}

} // namespace
} // namespace vexa::testing
