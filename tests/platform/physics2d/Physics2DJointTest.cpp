#include "World2DFixture.h"

#include "platform/physics2d/FixedJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/JointBreakListener2D.h"
#include "platform/physics2d/TargetJoint2D.h"
#include "tests/support/CaseName.h"

#include <cmath>
#include <vector>

namespace vexa::test {
namespace {

class BreakCounter final : public Behaviour, public JointBreakListener2D {
public:
    void OnJointBreak2D(Joint2D& joint) override {
        ++breaks;
        brokenForce = joint.BreakForce();
    }
    int breaks = 0;
    float brokenForce = 0;
};

class Joints2D : public World2D {
protected:
    // A 10 kg box held at its centre, so the joint carries its weight (98.1 N).
    template <typename JointType>
    JointType* Hung(Vector2 at) {
        BoxCollider2D* box = DynamicBox("hung", at, {1, 1});
        box->AttachedRigidbody()->SetMass(10);
        return box->Object().AddComponent<JointType>();
    }
};

struct BreakCase {
    bool hinge;
    float breakForce;
    bool breaks;
};

class JointBreak : public Joints2D, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(JointBreak, BreaksOnlyWhenPulledHarderThanItsBreakForce) {
    const BreakCase& c = GetParam();
    Joint2D* joint = c.hinge ? static_cast<Joint2D*>(Hung<HingeJoint2D>({0, 5})) : Hung<FixedJoint2D>({0, 5});
    joint->SetBreakForce(c.breakForce);
    SceneObject& object = joint->Object();
    auto* counter = object.AddComponent<BreakCounter>();
    Steps(30);
    if (c.breaks) {
        EXPECT_EQ(counter->breaks, 1);
        EXPECT_EQ(counter->brokenForce, c.breakForce);
        EXPECT_EQ(object.GetComponent<Joint2D>(), nullptr);  // destroyed
        EXPECT_LT(object.GetTransform().Position().y, 4.5f); // and the box fell
    } else {
        EXPECT_EQ(counter->breaks, 0);
        ASSERT_EQ(object.GetComponent<Joint2D>(), joint);
        EXPECT_NEAR(joint->ReactionForce().y, 98.1f, 0.5f);
        EXPECT_NEAR(object.GetTransform().Position().y, 5, 0.01f);
    }
}

INSTANTIATE_TEST_SUITE_P(Loads, JointBreak,
                         ::testing::Values(BreakCase{true, 150, false}, BreakCase{true, 60, true},
                                           BreakCase{false, 150, false}, BreakCase{false, 60, true}),
                         [](const auto& row) {
                             return std::string(row.param.hinge ? "Hinge" : "Fixed") + "BreakForce" +
                                    test::NumberName(row.param.breakForce);
                         });

TEST_F(Joints2D, MotorReachesItsSpeed) {
    auto* hinge = Hung<HingeJoint2D>({0, 0});
    hinge->SetUseMotor(true);
    hinge->SetMotor({90, 1000});
    Steps(25);
    // Joined to the world, the body turns at minus the motor speed (clockwise for positive).
    EXPECT_NEAR(hinge->AttachedRigidbody()->AngularVelocity(), -90, 0.01f);
    EXPECT_NEAR(hinge->JointSpeed(), 90, 0.01f);
    hinge->SetMotor({-30, 1000});
    Steps(5);
    EXPECT_NEAR(hinge->AttachedRigidbody()->AngularVelocity(), 30, 0.01f);
}

TEST_F(Joints2D, HingeToTheWorldSwingsAboutItsAnchor) {
    auto* hinge = Hung<HingeJoint2D>({0, 0});
    hinge->SetAnchor({1, 0}); // a point 1 m to its right, pinned where it stands
    Steps(15);
    EXPECT_NEAR(hinge->ConnectedAnchor().x, 1, 1e-5f);
    Rigidbody2D* body = hinge->AttachedRigidbody();
    const Vector2 centre = body->Position();
    EXPECT_NEAR(glm::length(centre - Vector2{1, 0}), 1, 0.01f); // swung down about (1, 0)
    EXPECT_LT(centre.y, -0.2f);
}

TEST_F(Joints2D, ConnectedBodiesMoveTogetherWithAnAutomaticAnchor) {
    auto* fixed = Hung<FixedJoint2D>({0, 3});
    BoxCollider2D* other = DynamicBox("other", {2, 3}, {1, 1});
    fixed->SetConnectedBody(other->AttachedRigidbody());
    Steps(40);
    EXPECT_NEAR(fixed->ConnectedAnchor().x, -2, 1e-4f);
    const Vector3 a = fixed->GetTransform().Position();
    const Vector3 b = other->GetTransform().Position();
    EXPECT_NEAR(glm::length(b - a), 2, 0.01f);
    EXPECT_LT(a.y, 2); // nothing holds the pair: it falls as one
}

TEST_F(Joints2D, LimitsAreDegreesFromTheStartingAngle) {
    auto* hinge = Hung<HingeJoint2D>({0, 0});
    hinge->SetAnchor({1, 0}); // would swing down a quarter turn without limits
    hinge->SetUseLimits(true);
    hinge->SetLimits({-20, 20});
    Steps(60);
    EXPECT_NEAR(std::fabs(hinge->AttachedRigidbody()->Rotation()), 20, 0.5f);
    EXPECT_NEAR(std::fabs(hinge->JointAngle()), 20, 0.5f);
}

// Links laid along a line, each hinged to the one before at its ends in link-local units, the
// first pinned to the world: the ends stay together as the chain hangs.
TEST_F(Joints2D, ChainLinksHingeAtTheirScaledEnds) {
    constexpr int kLinks = 6;
    constexpr float kLength = 0.3f;
    std::vector<Rigidbody2D*> links;
    for (int i = 0; i < kLinks; ++i) {
        BoxCollider2D* box = DynamicBox("link", {kLength * (static_cast<float>(i) + 0.5f), 0}, {1, 1});
        box->GetTransform().SetLocalScale({kLength, i % 2 ? 0.05f : 0.1f, 0.05f});
        Rigidbody2D* body = box->AttachedRigidbody();
        body->SetMass(0.5f);
        if (!links.empty()) {
            auto* hinge = box->Object().AddComponent<HingeJoint2D>();
            hinge->SetAutoConfigureConnectedAnchor(false);
            hinge->SetAnchor({-0.5f, 0});
            hinge->SetConnectedBody(links.back());
            hinge->SetConnectedAnchor({0.5f, 0});
            hinge->SetBreakForce(0.5f * 800);
        }
        links.push_back(body);
    }
    links.front()->Object().AddComponent<HingeJoint2D>()->SetAnchor({-0.5f, 0});
    Steps(100);
    EXPECT_EQ(world->JointCount(), static_cast<std::size_t>(kLinks));
    auto end = [](Rigidbody2D* link, float side) {
        const Vector3 p = link->GetTransform().TransformPoint({side, 0, 0});
        return Vector2{p.x, p.y};
    };
    EXPECT_LT(glm::length(end(links.front(), -0.5f)), 0.01f); // still pinned at the origin
    for (int i = 1; i < kLinks; ++i) {
        EXPECT_LT(glm::length(end(links[i], -0.5f) - end(links[i - 1], 0.5f)), 0.01f) << "link " << i;
    }
    EXPECT_LT(end(links.back(), 0.5f).y, -1.0f); // hanging, not lying
}

TEST_F(Joints2D, JointWhoseConnectedBodyIsDestroyedHoldsNothing) {
    auto* hinge = Hung<HingeJoint2D>({0, 3});
    BoxCollider2D* other = DynamicBox("other", {0, 4}, {1, 1});
    hinge->SetConnectedBody(other->AttachedRigidbody());
    Steps(1);
    EXPECT_EQ(world->JointCount(), 1u);
    engine.GetScene().Destroy(&other->Object());
    Steps(10);
    EXPECT_EQ(world->JointCount(), 0u);
    EXPECT_LT(hinge->GetTransform().Position().y, 2.9f); // not pinned to the world instead
}

} // namespace
} // namespace vexa::test

namespace vexa::test {
namespace {

// A finger's drag: the grabbed point follows the target against gravity, and the body falls once
// the joint is gone; joints broken by force are counted by the world.
TEST_F(Joints2D, TargetJointDragsTheGrabbedPoint) {
    BoxCollider2D* box = DynamicBox("dragged", {0, 0}, {1, 1});
    auto* drag = box->Object().AddComponent<TargetJoint2D>();
    drag->SetAnchor({0.5f, 0});
    drag->SetTarget({0.5f, 0});
    drag->SetMaxForce(500);
    Steps(5);
    drag->SetTarget({3.5f, 2});
    Steps(150);
    const Vector2 grabbed =
        box->AttachedRigidbody()->Position() + Vector2(std::cos(box->AttachedRigidbody()->Rotation() * kDeg2Rad),
                                                       std::sin(box->AttachedRigidbody()->Rotation() * kDeg2Rad)) *
                                                   0.5f;
    EXPECT_NEAR(grabbed.x, 3.5f, 0.1f);
    EXPECT_NEAR(grabbed.y, 2.0f, 0.1f);
    Destroy(drag);
    Steps(25);
    EXPECT_LT(box->AttachedRigidbody()->Velocity().y, -3.0f);

    const std::size_t before = world->BrokenJointCount();
    auto* weak = Hung<HingeJoint2D>({10, 0});
    weak->SetBreakForce(50);
    Steps(3);
    EXPECT_EQ(world->BrokenJointCount(), before + 1);
}

} // namespace
} // namespace vexa::test
