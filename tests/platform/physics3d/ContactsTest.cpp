/*
 * Drops, sweeps and destroys boxes in a stepped physics world and checks what each side is told
 * about a contact. Recorders go on before the contacts they are to see, and the names they gather
 * are mostly compared as whole lists, so a repeated or extra report fails just as a lost one does.
 * The later tests load layer settings from JSON and check that an ignored pair passes through
 * while other pairs still collide.
 */
#include "tests/platform/physics3d/Physics3DFixture.h"

#include "platform/core/Log.h"
#include "tests/support/TempDataDir.h"

#include <fstream>

namespace vexa::testing {
namespace {

using Contacts3D = Physics3DFixture;

TEST_F(Contacts3D, DynamicMeetsStaticOnceWithPointNormalAndSpeed) {
    Ground()->AddComponent<ContactRecorder>();
    Rigidbody* ball = BoxBody("ball", {0, 2, 0});
    auto* recorder = ball->Object().AddComponent<ContactRecorder>();
    Steps(100);
    // A single entry after 100 steps shows that resting on the ground is not reported again. The
    // ASSERT ends the test if no contact came, so the checks on last read a real one.
    ASSERT_EQ(recorder->collisions, (std::vector<std::string>{"ground"}));
    auto* groundRecorder = engine.GetScene().FindByName("ground")->GetComponent<ContactRecorder>();
    EXPECT_EQ(groundRecorder->collisions, (std::vector<std::string>{"ball"}));
    // The ball's view: the ground pushes up; it was falling at about sqrt(2 g h) = 5.4 m/s.
    EXPECT_NEAR(recorder->last.normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(recorder->last.point.y, 0.0f, 0.05f);
    // The ball's centre drops from 2 to its rest height of 0.5, so h is 1.5 and sqrt(2 * 9.81 *
    // 1.5) is about 5.4. It is positive although the ball moves down: the other side's velocity
    // minus its own.
    EXPECT_NEAR(recorder->last.relativeVelocity.y, 5.4f, 0.3f);
    EXPECT_EQ(recorder->last.rigidbody, nullptr);
    EXPECT_EQ(groundRecorder->last.rigidbody, ball);
    EXPECT_NEAR(groundRecorder->last.normal.y, -1.0f, 1e-3f);
}

TEST_F(Contacts3D, DynamicMeetsDynamicAndKinematicMeetsDynamic) {
    Ground();
    Rigidbody* bottom = BoxBody("bottom", {0, 0.5f, 0});
    Rigidbody* top = BoxBody("top", {0, 3, 0});
    auto* bottomRecorder = bottom->Object().AddComponent<ContactRecorder>();
    auto* topRecorder = top->Object().AddComponent<ContactRecorder>();
    Steps(60);
    EXPECT_EQ(topRecorder->collisions, (std::vector<std::string>{"bottom"}));
    // The bottom box starts at its rest height and meets the ground first, while the top one still
    // has to fall from 3 to 1.5; the list keeps that order.
    EXPECT_EQ(bottomRecorder->collisions, (std::vector<std::string>{"ground", "top"}));

    // A kinematic paddle sweeps into the resting bottom box and shoves it along +x.
    // It is lower than the bottom box, so it never reaches the top one.
    Rigidbody* paddle = BoxBody("paddle", {-3, 0.3f, 0}, 0.6f, true);
    auto* paddleRecorder = paddle->Object().AddComponent<ContactRecorder>();
    for (int i = 0; i < 60; ++i) {
        // Each step needs its own target, 0.05 further on; the last is -3 + 0.05 * 60 = 0, the x
        // checked after the loop.
        paddle->MovePosition({-3.0f + 0.05f * float(i + 1), 0.3f, 0});
        Steps(1);
    }
    EXPECT_NEAR(paddle->Position().x, 0.0f, 1e-5f);
    EXPECT_EQ(paddleRecorder->collisions, (std::vector<std::string>{"bottom"}));
    // Counted instead of compared whole, since the list already holds earlier contacts and the
    // shove may add others.
    EXPECT_EQ(std::count(bottomRecorder->collisions.begin(), bottomRecorder->collisions.end(), "paddle"), 1);
    EXPECT_GT(bottom->Position().x, 0.5f);
    // A kinematic body never reports the static ground it slides over.
    EXPECT_EQ(std::count(paddleRecorder->collisions.begin(), paddleRecorder->collisions.end(), "ground"), 0);
}

TEST_F(Contacts3D, TriggersReportBothWaysAndPushNothing) {
    Ground();
    SceneObject* zone = StaticBox("zone", {0, 3, 0}, {2, 1, 2});
    zone->GetComponent<BoxCollider>()->isTrigger = true;
    auto* zoneRecorder = zone->AddComponent<ContactRecorder>();
    Rigidbody* ball = BoxBody("ball", {0, 6, 0}, 0.5f);
    auto* ballRecorder = ball->Object().AddComponent<ContactRecorder>();
    Steps(100);
    EXPECT_EQ(zoneRecorder->triggers, (std::vector<std::string>{"ball"}));
    EXPECT_EQ(ballRecorder->triggers, (std::vector<std::string>{"zone"}));
    EXPECT_EQ(ballRecorder->collisions, (std::vector<std::string>{"ground"})); // fell through the zone
    EXPECT_TRUE(zoneRecorder->collisions.empty());
}

// Destroys what it touches: handlers run after the step and may change the world.
class Smasher final : public Behaviour {
public:
    void OnCollisionEnter(const Collision& c) override {
        // Static objects come with a null rigidbody, so only bodies are destroyed.
        if (c.rigidbody) Destroy(&c.Object());
    }
};

TEST_F(Contacts3D, HandlersMayDestroyTheOtherBody) {
    SceneObject* anvil = StaticBox("anvil", {0, 0, 0}, {4, 1, 4});
    anvil->AddComponent<Smasher>();
    BoxBody("a", {0, 1.5f, 0});
    BoxBody("b", {0, 3.0f, 0});
    // Only the anvil smashes, so b goes once it lands there itself, after a has vanished from
    // under it.
    Steps(120);
    EXPECT_EQ(engine.GetScene().FindByName("a"), nullptr);
    EXPECT_EQ(engine.GetScene().FindByName("b"), nullptr);
    EXPECT_EQ(physics->WorldObjectCount(), 1u);
}

class Matrix3DFile : public Physics3DFixture {
protected:
    Matrix3DFile() : Physics3DFixture(EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}) {}
    std::filesystem::path Write(const std::string& text) {
        auto path = folder.path / "physics.json";
        // The temporary stream closes at the end of this statement, so the text is written out
        // before the caller loads the path.
        std::ofstream(path) << text;
        return path;
    }
    test::TempDataDir folder{"physics3d-matrix"};
};

TEST_F(Matrix3DFile, IgnoredLayerPairsPassThroughAndBadEntriesAreNamed) {
    std::string log;
    Log::SetCapture(&log);
    const bool clean = physics->LoadSettings(
        Write(R"({"gravity": [0, -5, 0], "ignoreCollisions": [["dead", "Default"], ["dead", "nowhere"], 7]})"));
    // The capture points at a local string, so it must end before that string goes out of scope.
    Log::SetCapture(nullptr);
    // One bad entry makes the result false, yet the good ones still apply: gravity and the first
    // pair are checked below.
    EXPECT_FALSE(clean);
    EXPECT_NE(log.find("/ignoreCollisions/1"), std::string::npos) << log;
    EXPECT_NE(log.find("nowhere"), std::string::npos) << log;
    EXPECT_NE(log.find("/ignoreCollisions/2"), std::string::npos) << log;
    EXPECT_EQ(physics->Gravity(), Vector3(0, -5, 0));
    EXPECT_FALSE(physics->LayersCollide(8, 0));
    EXPECT_TRUE(physics->LayersCollide(8, 8));

    Ground();
    Rigidbody* ghost = BoxBody("ghost", {0, 2, 0});
    ghost->Object().SetLayer(8);
    // The control: same height, but left on its own layer and set aside at x = 3, it must land.
    Rigidbody* solid = BoxBody("solid", {3, 2, 0});
    Steps(60);
    EXPECT_LT(ghost->Position().y, -1.0f);
    EXPECT_NEAR(solid->Position().y, 0.5f, 0.02f);
    // A ray still sees the ghost: the matrix is about contacts only.
    RaycastHit hit;
    EXPECT_TRUE(Physics::Raycast(ghost->Position() + Vector3(0, 5, 0), {0, -1, 0}, hit));
}

TEST(Physics3DSettings, TheProjectFileLoadsCleanly) {
    const auto assets = std::filesystem::path(VEXA_SOURCE_ASSETS);
    Engine engine(EngineOptions{.assetsDir = assets});
    Physics3D physics(assets);
    // Unknown layer names make loading fail, as the test above shows, so true also means that the
    // names in the project's pairs resolve.
    EXPECT_TRUE(physics.LoadSettings(assets / "ProjectSettings" / "physics.json"));
    EXPECT_EQ(physics.Gravity(), Vector3(0, -9.81f, 0));
    EXPECT_FALSE(physics.LayersCollide(Layers::NameToLayer("humanBody"), Layers::NameToLayer("Default")));
    EXPECT_TRUE(physics.LayersCollide(Layers::NameToLayer("dead"), Layers::NameToLayer("Default")));
}

} // namespace
} // namespace vexa::testing
