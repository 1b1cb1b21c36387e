/*
 * Runs rigid bodies and colliders through the 2D world and checks poses, velocities, masses and
 * query results against values worked out by hand. Most tests place objects with the fixture's
 * helpers, advance the shared world with Steps, then read the result back through the body, the
 * transform or a Physics2D query. Several read back before stepping, because those edits must show
 * at once. The determinism test and the assets folder test build an engine of their own, and the
 * settings tests write JSON files into a temporary folder.
 */
#include "World2DFixture.h"

#include "platform/core/Log.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "tests/support/TempDataDir.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

namespace vexa::test {
namespace {

class Bodies2D : public World2D {};

TEST_F(Bodies2D, FallsUnderGravityAndWritesItsTransform) {
    BoxCollider2D* box = DynamicBox("box", {0, 10}, {1, 1});
    Steps(50); // one second
    // The sum is 1275, so the drop is 9.81 · 0.0004 · 1275 = 5.003 and y ends near 4.997. The
    // continuous formula g·t²/2 would leave it at 5.095, far outside the tolerance.
    const Vector3 p = box->GetTransform().Position();
    // Semi-implicit Euler over 50 steps of 0.02 s: y = 10 - g·dt²·(1 + 2 + ... + 50).
    EXPECT_NEAR(p.y, 10 - 9.81f * 0.02f * 0.02f * (50.0f * 51.0f / 2.0f), 1e-3f);
    EXPECT_NEAR(box->AttachedRigidbody()->Velocity().y, -9.81f, 1e-3f);
}

// The mass the game sets is the mass the world uses, and it survives later changes that make the
// library recompute it.
TEST_F(Bodies2D, SetMassHoldsThroughShapeAndTypeChanges) {
    BoxCollider2D* box = DynamicBox("box", {0, 0}, {2, 2});
    Rigidbody2D* body = box->AttachedRigidbody();
    body->SetGravityScale(0);
    body->SetMass(5);
    // Measures the mass in use through its effect and not through the getter: from rest, an
    // impulse of 10 on a mass of 5 gives 2 m/s. A mass recomputed from the 2 by 2 box at density 1
    // would be 4 and give 2.5. No step runs in between, since impulses act at once.
    auto impulseGives = [&](float expected, const char* when) {
        body->SetVelocity({0, 0});
        body->AddForce({10, 0}, ForceMode2D::Impulse);
        EXPECT_NEAR(body->Velocity().x, expected, 1e-4f) << when;
    };
    impulseGives(2, "after SetMass");
    box->Object().AddComponent<CircleCollider2D>()->SetOffset({3, 0});
    Steps(1);
    impulseGives(2, "after a second collider joined");
    body->SetBodyType(RigidbodyType2D::Kinematic);
    body->SetBodyType(RigidbodyType2D::Dynamic);
    impulseGives(2, "after a kinematic spell");
    EXPECT_FLOAT_EQ(body->Mass(), 5);
    // From here the mass follows area times density: 8 for the box plus about 0.785 for a circle
    // of radius 0.5, in place of the 5 set by hand.
    body->SetUseAutoMass(true);
    box->SetDensity(2);
    EXPECT_NEAR(body->Mass(), 2 * 4 + kPi * 0.25f, 1e-3f); // the circle keeps density 1
}

TEST_F(Bodies2D, ForcesActForOneStepImpulsesAtOnce) {
    Rigidbody2D* body = DynamicBox("box", {0, 0}, {1, 1})->AttachedRigidbody();
    body->SetGravityScale(0);
    body->SetAngularDrag(0);
    body->SetMass(2); // a unit square: inertia 2 · (1 + 1) / 12 about its centre
    const float inertia = 2.0f / 6.0f;
    body->AddForce({10, 0});
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 10 * 0.02f / 2, 1e-6f);
    Steps(1);
    EXPECT_NEAR(body->Velocity().x, 0.1f, 1e-6f); // the force is spent
    // The push is off centre by an arm of 1 m, so it both moves and turns the body: 10 / 2 = 5 m/s
    // upwards, and 10 / (1/3) = 30 rad/s, about 1719 degrees per second.
    body->AddForceAtPosition({0, 10}, body->Position() + Vector2{1, 0}, ForceMode2D::Impulse);
    EXPECT_NEAR(body->Velocity().y, 5, 1e-5f);
    EXPECT_NEAR(body->AngularVelocity(), 10 / inertia * kRad2Deg, 0.05f);
    // Clears the spin left by the impulse, so the next reading is the torque's alone: 0.02 / (1/3)
    // = 0.06 rad/s, about 3.44 degrees per second.
    body->SetAngularVelocity(0);
    body->AddTorque(1);
    Steps(1);
    EXPECT_NEAR(body->AngularVelocity(), 0.02f / inertia * kRad2Deg, 1e-3f);
}

// Box2D here keeps its asserts on: shapes that collapse, blow up or sit far from their body must
// step, answer queries and keep their mass without stopping the process.
TEST_F(Bodies2D, DegenerateShapesNeverStopTheWorld) {
    const float nan = std::nanf("");
    std::string log;
    Log::SetCapture(&log);
    BoxCollider2D* flat = DynamicBox("flat", {0, 0}, {1, 1});
    flat->GetTransform().SetLocalScale({0, 0, 1}); // tweened away
    BoxCollider2D* broken = DynamicBox("broken", {3, 0}, {1, 1});
    broken->GetTransform().SetLocalScale({nan, 1, 1});
    // Nearly a straight line: the triangle's area is only 0.00005 square metres.
    PolygonCollider2D* sliver = Polygon("sliver", {6, 0}, {{0, 0}, {1, 0}, {2, 0.0001f}});
    sliver->Object().AddComponent<Rigidbody2D>();
    PolygonCollider2D* poisoned = Polygon("poisoned", {9, 0}, {{0, 0}, {nan, 0}, {1, 1}, {0, 1}});
    // A tiny circle 3000 m from its body's origin. Its area would give next to no mass, while a
    // mass of 2 at that distance means an inertia about the origin of 2 · 3000² = 18 million.
    CircleCollider2D* far = Circle("far", {12, 0}, 0.001f);
    far->SetOffset({3000, 0});
    Rigidbody2D* farBody = far->Object().AddComponent<Rigidbody2D>();
    farBody->SetMass(2);
    auto* hinge = flat->Object().AddComponent<HingeJoint2D>();
    hinge->SetUseLimits(true);
    hinge->SetLimits({nan, 10});
    broken->SetFriction(nan);
    Steps(20);
    // The capture points at a string local to this test, so it has to end before the test returns.
    // No ASSERT stands in between that could leave early.
    Log::SetCapture(nullptr);
    EXPECT_FALSE(Physics2D::Raycast({-1, 0.2f}, {1, 0}, 20, Physics2D::kAllLayers).collider == broken);
    // This point would lie inside the polygon if its NaN corner were an ordinary (1, 0), so
    // finding nothing shows that the shape is not in the world.
    EXPECT_EQ(Physics2D::OverlapPoint({9.5f, 0.5f}), nullptr);
    EXPECT_FLOAT_EQ(farBody->Mass(), 2);
    // Nothing in the test sets 0.4: it is the friction the collider started with, which the NaN
    // did not replace.
    EXPECT_FLOAT_EQ(broken->Friction(), 0.4f);
    EXPECT_NE(log.find("non-finite"), std::string::npos);
    (void)sliver;
    (void)poisoned;
}

TEST_F(Bodies2D, AngularSpeedsAreDegreesPerSecond) {
    Rigidbody2D* body = DynamicBox("spin", {0, 0}, {1, 1})->AttachedRigidbody();
    body->SetGravityScale(0);
    body->SetAngularDrag(0);
    body->SetAngularVelocity(90);
    EXPECT_NEAR(body->AngularVelocity(), 90, 1e-3f);
    // One second at 90 degrees per second is a quarter turn. Angular drag is zero above because it
    // would slow the spin on the way.
    Steps(50);
    EXPECT_NEAR(body->Rotation(), 90, 1e-2f);
    EXPECT_NEAR(body->GetTransform().EulerAngles().z, 90, 1e-2f);
    // The transform must show the new angle without a step. It reports angles from 0 to 360, so
    // -30 reads as 330.
    body->SetRotation(-30);
    EXPECT_NEAR(body->GetTransform().EulerAngles().z, 330, 1e-3f);
}

TEST_F(Bodies2D, TransformEditsAndTeleportsReachTheWorld) {
    BoxCollider2D* box = DynamicBox("box", {0, 0}, {1, 1});
    Rigidbody2D* body = box->AttachedRigidbody();
    box->GetTransform().SetPosition({4, 4, 2});
    // No step runs between an edit and its check in this test: the query and the body must see the
    // transform's move at once, and the transform must see the body's.
    EXPECT_EQ(Physics2D::OverlapPoint({4, 4}), box);
    EXPECT_NEAR(body->Position().x, 4, 1e-6f);
    body->SetPosition({-3, 1});
    EXPECT_EQ(box->GetTransform().Position(), (Vector3{-3, 1, 2})); // depth is kept
    EXPECT_EQ(Physics2D::OverlapPoint({-3, 1}), box);
}

// A body at rest keeps the same pose bits step after step, and a pose already written is not
// written again. Whatever the game does to the transform or its parent in between, after the next
// step the transform is where the body is, turned as the body is.
TEST_F(Bodies2D, ABodyAtRestFollowsEditsAroundItsTransform) {
    SceneObject* rig = Place("rig", {0.3f, 0.7f}, 30);
    SceneObject* other = Place("other", {-2, 1}, -45);
    BoxCollider2D* box = DynamicBox("resting", {1, 2}, {1, 1});
    Rigidbody2D* body = box->AttachedRigidbody();
    body->SetGravityScale(0);
    Transform& t = box->GetTransform();
    t.SetParent(&rig->GetTransform());
    Transform& parent = rig->GetTransform();
    struct Edit {
        const char* what;
        std::function<void()> apply;
    };
    // The edits add up: each starts from the parent pose the previous one left, so their order
    // matters.
    const std::vector<Edit> edits = {
        {"nothing", [] {}},
        {"the parent moves",
         [&] {
             parent.SetPosition(parent.Position() + Vector3{0.25f, -0.5f, 0});
         }},
        {"the parent turns a quarter",
         [&] {
             parent.Rotate({0, 0, 1}, 90);
         }},
        {"the parent turns a whole turn",
         [&] {
             // A whole turn leaves the orientation as it was but flips the sign of the quaternion.
             // That is why w and z are compared directly below: 0 degrees has w = 1, 360 degrees
             // has w = -1.
             parent.Rotate({0, 0, 1}, 360);
         }},
        {"the parent moves and the body is put back",
         [&] {
             // Afterwards the world position is what it was, but the position relative to the
             // parent is not.
             const Vector3 was = t.Position();
             parent.SetPosition(parent.Position() + Vector3{1, 1, 0});
             t.SetPosition(was);
         }},
        {"another parent", [&] { t.SetParent(&other->GetTransform()); }},
    };
    for (const Edit& edit : edits) {
        SCOPED_TRACE(edit.what);
        Steps(2); // written, then kept
        edit.apply();
        Steps(1);
        const Vector2 at = body->Position();
        const Vector3 p = t.Position();
        EXPECT_NEAR(p.x, at.x, 1e-5f);
        EXPECT_NEAR(p.y, at.y, 1e-5f);
        EXPECT_NEAR(p.z, 0, 1e-5f);
        const Quaternion turn = AngleAxis(body->Rotation(), Vector3{0, 0, 1});
        const Quaternion q = t.Rotation();
        EXPECT_NEAR(q.w, turn.w, 1e-5f); // the same half of the turns, not its opposite
        EXPECT_NEAR(q.z, turn.z, 1e-5f);
        // Makes sure the pose held on a body that was still awake, not on one the world had put to
        // sleep.
        EXPECT_TRUE(body->IsAwake());
    }
}

TEST_F(Bodies2D, KinematicMovePositionArrivesInOneStep) {
    // Box takes the body type by pointer, so the value needs a variable of its own.
    const RigidbodyType2D kinematic = RigidbodyType2D::Kinematic;
    Rigidbody2D* body = Box("mover", {0, 0}, {1, 1}, &kinematic)->AttachedRigidbody();
    body->MovePosition({1, 0.5f});
    Steps(1);
    EXPECT_NEAR(body->Position().x, 1, 1e-5f);
    EXPECT_NEAR(body->Position().y, 0.5f, 1e-5f);
    // Covering the distance in one step of 0.02 s takes 50 m/s along x and 25 m/s along y. None of
    // that may remain as velocity, or the body would drift on.
    EXPECT_EQ(body->Velocity(), (Vector2{0, 0}));
}

TEST_F(Bodies2D, IgnoredLayersPassThroughEachOther) {
    Box("ground", {0, 0}, {10, 1});
    BoxCollider2D* faller = DynamicBox("faller", {0, 2}, {1, 1});
    faller->Object().SetLayer(4);
    world->IgnoreLayerCollision(0, 4);
    Steps(50);
    // With the ground in its way the box would stop at y = 1. Falling freely for a second takes it
    // about 5 m down, to near -3.
    EXPECT_LT(faller->GetTransform().Position().y, -1);
    world->IgnoreLayerCollision(0, 4, false);
    BoxCollider2D* stopper = DynamicBox("stopper", {3, 2}, {1, 1});
    Steps(50);
    // The ground's top is at 0.5 and the box's centre is 0.5 above its underside, so it rests at
    // 1. The tolerance leaves room for a little contact slack.
    EXPECT_NEAR(stopper->GetTransform().Position().y, 1.0f, 0.02f);
}

// A joint marker's way: a static collider gets a body later, which then carries it; when the body
// goes, the collider stays static where it was left.
TEST_F(Bodies2D, ABodyAddedLaterCarriesTheColliderAndLeavesItBehind) {
    BoxCollider2D* box = Box("block", {0, 0}, {1, 1});
    Rigidbody2D* body = box->Object().AddComponent<Rigidbody2D>();
    // Made kinematic before the first step, so gravity never pulls the block down.
    body->SetBodyType(RigidbodyType2D::Kinematic);
    body->SetVelocity({1, 0});
    Steps(50);
    EXPECT_EQ(box->AttachedRigidbody(), body);
    // At 1 m/s for one second the block now spans x from 0.5 to 1.5: 1.4 is inside it, and 0.45,
    // which it covered at the start, is free.
    EXPECT_EQ(Physics2D::OverlapPoint({1.4f, 0}), box);
    EXPECT_EQ(Physics2D::OverlapPoint({0.45f, 0}), nullptr);
    // Destroys only the body component; the object and its collider live on. The count of 0 below
    // shows that a collider without a Rigidbody2D does not count as a body.
    engine.GetScene().Destroy(body);
    Steps(10);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    EXPECT_EQ(world->BodyCount(), 0u);
    EXPECT_EQ(Physics2D::OverlapPoint({1.4f, 0}), box);
}

TEST_F(Bodies2D, CopiesOfATemplateAreBodiesOfTheirOwn) {
    SceneObject* crate = engine.GetScene().CreateTemplate("Crate");
    crate->AddComponent<Rigidbody2D>()->SetMass(3);
    crate->AddComponent<CircleCollider2D>();
    EXPECT_EQ(world->BodyCount(), 0u); // a template takes no part in the world
    SceneObject* a = engine.GetScene().Instantiate(*crate, Vector3{0, 0, 0}, Quaternion{1, 0, 0, 0});
    SceneObject* b = engine.GetScene().Instantiate(*crate, Vector3{5, 0, 0}, Quaternion{1, 0, 0, 0});
    // Only one copy loses gravity. It must hang still while the other falls about 0.2 m in ten
    // steps, which shows that the copies share no body state.
    a->GetComponent<Rigidbody2D>()->SetGravityScale(0);
    Steps(10);
    EXPECT_EQ(world->BodyCount(), 2u);
    EXPECT_FLOAT_EQ(b->GetComponent<Rigidbody2D>()->Mass(), 3);
    EXPECT_EQ(a->GetTransform().Position().y, 0);
    EXPECT_LT(b->GetTransform().Position().y, -0.1f);
    EXPECT_EQ(Physics2D::OverlapPoint({5, b->GetTransform().Position().y}), b->GetComponent<Collider2D>());
}

// Two identical runs give identical poses, bit for bit.
TEST(Determinism2D, SameSceneSameSteps) {
    // Each run has its own engine, gone by the time the lambda returns, so the second run can
    // inherit nothing from the first.
    auto run = [] {
        Engine engine;
        Physics2D::Install(engine);
        Scene& scene = engine.GetScene();
        scene.CreateObject("ground")->AddComponent<BoxCollider2D>()->SetSize({20, 1});
        std::vector<SceneObject*> pile;
        for (int i = 0; i < 12; ++i) {
            SceneObject* o = scene.CreateObject("piece");
            // Columns cycle through x = 0, 0.3 and 0.6 while height and tilt grow, up to y = 13.1
            // and 77 degrees for the last piece. The uneven pile makes many contacts, where a
            // difference in order would show.
            o->GetTransform().SetPosition({0.3f * static_cast<float>(i % 3), 1.0f + 1.1f * static_cast<float>(i), 0});
            o->GetTransform().SetEulerAngles({0, 0, 7.0f * static_cast<float>(i)});
            o->AddComponent<Rigidbody2D>();
            if (i % 2) o->AddComponent<CircleCollider2D>();
            else o->AddComponent<PolygonCollider2D>()->SetPoints(UShape());
            pile.push_back(o);
        }
        for (int f = 0; f < 180; ++f) engine.Frame(Engine::kHeadlessFrameTime);
        std::vector<float> poses;
        for (SceneObject* o : pile) {
            const Vector3 p = o->GetTransform().Position();
            const Quaternion q = o->GetTransform().Rotation();
            poses.insert(poses.end(), {p.x, p.y, q.w, q.z});
        }
        return poses;
    };
    const auto first = run();
    // Vectors of floats compare exactly, with no tolerance, so a difference in a single value
    // fails.
    EXPECT_EQ(first, run());
}

} // namespace
} // namespace vexa::test

namespace vexa::test {
namespace {

TEST_F(Bodies2D, SettingsFileSetsTheLayerMatrixAndNamesBadEntries) {
    const TempDataDir folder("physics2d-settings");
    const auto file = folder.path / "physics2d.json";
    // Entries 0 and 1 are valid, one by name and one by number. Entry 2 names an unknown layer and
    // entry 3 is not a pair, hence the indices looked for in the log.
    std::ofstream(file) << R"({"gravity": [0, -5], "queriesHitTriggers": true,
        "ignoreCollisions": [["nonCollidable", "Default"], [14, 14], ["nowhere", "Default"], "poo"]})";
    std::string log;
    Log::SetCapture(&log);
    // Stands in for the engine's layer names; -1 means that no layer has the name.
    auto layerOf = [](std::string_view name) { return name == "Default" ? 0 : name == "nonCollidable" ? 14 : -1; };
    EXPECT_FALSE(world->LoadSettings(file, layerOf)); // applied, but two entries were skipped
    Log::SetCapture(nullptr);
    std::filesystem::remove(file);
    // The file gives the pair as 14 then 0 and this asks for 0 then 14: the order within a pair
    // does not matter.
    EXPECT_TRUE(world->GetIgnoreLayerCollision(0, 14));
    EXPECT_TRUE(world->GetIgnoreLayerCollision(14, 14));
    EXPECT_FALSE(world->GetIgnoreLayerCollision(0, 0));
    EXPECT_EQ(world->Gravity(), (Vector2{0, -5}));
    EXPECT_TRUE(world->QueriesHitTriggers());
    EXPECT_NE(log.find("/ignoreCollisions/2"), std::string::npos) << log;
    EXPECT_NE(log.find("/ignoreCollisions/3"), std::string::npos) << log;
    EXPECT_FALSE(world->LoadSettings(file, layerOf)); // gone now
}

TEST(Settings2D, AnAssetsFolderGivesTheMatrixByLayerName) {
    const TempDataDir folder("physics2d-assets");
    const auto& assets = folder.path;
    std::filesystem::create_directories(assets / "ProjectSettings");
    // Both files must exist before the engine and the world are constructed from the folder. A
    // layer's number is its place in the list, so "poo" is layer 2.
    std::ofstream(assets / "ProjectSettings" / "layers.json") << R"({"layers": ["Default", "", "poo"]})";
    std::ofstream(assets / "ProjectSettings" / "physics2d.json") << R"({"ignoreCollisions": [["poo", "Default"]]})";
    Engine engine(EngineOptions{.assetsDir = assets}); // the layer names are the running engine's
    Physics2D world(assets);
    EXPECT_TRUE(world.GetIgnoreLayerCollision(2, 0));
    EXPECT_FALSE(world.GetIgnoreLayerCollision(2, 2));
}

} // namespace
} // namespace vexa::test
