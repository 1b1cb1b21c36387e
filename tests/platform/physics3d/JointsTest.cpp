#include "tests/platform/physics3d/Physics3DFixture.h"

#include "platform/data/SceneFile.h"
#include "platform/physics3d/ConeTwistJoint.h"
#include "platform/physics3d/HingeJoint.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace vexa::testing {
namespace {

constexpr float kDegrees = 180.0f / 3.14159265f;

using Joints3D = Physics3DFixture;

float AngleBetween(Vector3 a, Vector3 b) {
    return std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.0f, 1.0f)) * kDegrees;
}

// A limb hanging from a fixed kinematic mount at the joint, spun hard about every axis: the anchor
// must hold and the limits must, whatever the spin.
struct LimitCase {
    const char* name;
    bool hinge;
    float minAngle, maxAngle;    // hinge limits (degrees)
    float swing1, swing2, twist; // cone-twist spans (degrees)
    float worstSwing;            // most the limb may leave the mount's down axis
    float worstOffAxis;          // hinge: most the limb may leave its turning plane
};

class JointLimits : public Joints3D, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(JointLimits, AnchorAndLimitsHoldUnderASpin) {
    const LimitCase& c = GetParam();
    Rigidbody* mount = BoxBody("mount", {0, 3, 0}, 0.3f, true);
    SceneObject* limbObject = Make("limb", {0, 2.4f, 0});
    limbObject->AddComponent<CapsuleCollider>()->height = 1.0f;
    limbObject->GetComponent<CapsuleCollider>()->radius = 0.1f;
    auto* limb = limbObject->AddComponent<Rigidbody>();
    Joint* joint = nullptr;
    if (c.hinge) {
        auto* h = limbObject->AddComponent<HingeJoint>();
        h->useLimits = true;
        h->minAngle = c.minAngle;
        h->maxAngle = c.maxAngle;
        joint = h;
    } else {
        auto* k = limbObject->AddComponent<ConeTwistJoint>();
        k->swingAxis = {1, 0, 0};
        k->swingSpan1 = c.swing1;
        k->swingSpan2 = c.swing2;
        k->twistSpan = c.twist;
        joint = k;
    }
    joint->connectedBody = mount;
    joint->anchor = {0, 0.6f, 0};
    joint->axis = c.hinge ? Vector3{1, 0, 0} : Vector3{0, 1, 0};
    Steps(1);
    ASSERT_TRUE(joint->IsActive());

    float worstGap = 0, worstSwing = 0, worstOffAxis = 0, lowest = 0, highest = 0;
    // Spins of a figure thrown down hard.
    const Vector3 kicks[] = {{6, 0, 0}, {-6, 0, 2}, {0, 8, 0}, {0, 0, -6}};
    for (const Vector3& kick : kicks) {
        limb->SetAngularVelocity(kick);
        limb->SetVelocity(0.5f * Vector3{kick.z, 0, -kick.x});
        for (int i = 0; i < 60; ++i) {
            Steps(1);
            const Transform& t = limb->GetTransform();
            const Vector3 anchor = t.Position() + t.Rotation() * Vector3{0, 0.6f, 0};
            worstGap = std::max(worstGap, glm::length(anchor - Vector3{0, 3, 0}));
            const Vector3 down = t.Rotation() * Vector3{0, -1, 0};
            worstSwing = std::max(worstSwing, AngleBetween(down, {0, -1, 0}));
            // Turning about +x takes -y towards -z: the signed angle in the y-z plane.
            const float signedAngle = std::atan2(-down.z, -down.y) * kDegrees;
            lowest = std::min(lowest, signedAngle);
            highest = std::max(highest, signedAngle);
            worstOffAxis = std::max(worstOffAxis, std::abs(std::asin(std::clamp(down.x, -1.0f, 1.0f))) * kDegrees);
        }
    }
    EXPECT_LT(worstGap, 0.06f) << "the limb came off its anchor";
    EXPECT_LT(worstSwing, c.worstSwing);
    if (c.hinge) {
        EXPECT_LT(worstOffAxis, c.worstOffAxis) << "a hinge turns about its axis only";
        EXPECT_GT(lowest, c.minAngle - 6) << "the hinge passed its lower limit";
        EXPECT_LT(highest, c.maxAngle + 6) << "the hinge passed its upper limit";
        EXPECT_LT(lowest, c.minAngle + 15) << "the kicks reach the limits";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JointLimits,
                         ::testing::Values(LimitCase{"HingeBothWays", true, -40, 70, 0, 0, 0, 76, 4},
                                           LimitCase{"HingeOneWay", true, -100, 0, 0, 0, 0, 106, 4},
                                           LimitCase{"ConeNarrow", false, 0, 0, 20, 20, 10, 28, 0},
                                           LimitCase{"ConeWide", false, 0, 0, 60, 30, 40, 68, 0}),
                         [](const ::testing::TestParamInfo<LimitCase>& param) { return param.param.name; });

// The simulation sees a joint only while it can act: two kinematic (animated) bodies joined cost
// it nothing; a body turned dynamic brings the joint in; a body that goes takes it out.
TEST_F(Joints3D, EntersWithADynamicBodyAndLeavesWithEitherBody) {
    Ground();
    Rigidbody* trunk = BoxBody("trunk", {0, 2, 0}, 0.5f, true);
    Rigidbody* head = BoxBody("head", {0, 2.6f, 0}, 0.3f, true);
    auto* neck = head->Object().AddComponent<ConeTwistJoint>();
    neck->connectedBody = trunk;
    neck->anchor = {0, -0.25f, 0};
    neck->axis = {0, 1, 0};
    Steps(5);
    EXPECT_EQ(physics->WorldJointCount(), 0u) << "two kinematic bodies need no joint";
    EXPECT_FALSE(neck->IsActive());

    trunk->isKinematic = false;
    head->isKinematic = false;
    Steps(1);
    EXPECT_EQ(physics->WorldJointCount(), 1u);
    EXPECT_TRUE(neck->IsActive());
    Steps(90);
    EXPECT_LT(glm::length(head->Position() - trunk->Position()), 0.75f) << "the head stays on the trunk";

    // A body rebuilt (a collider added) keeps its joint.
    trunk->Object().AddComponent<SphereCollider>()->radius = 0.1f;
    Steps(1);
    EXPECT_TRUE(neck->IsActive());

    Destroy(trunk);
    Steps(1);
    EXPECT_EQ(physics->WorldJointCount(), 0u) << "the joint went with the connected body";
    EXPECT_FALSE(neck->IsActive());
    const float before = head->Position().y;
    Steps(30);
    EXPECT_LE(head->Position().y, before) << "the head falls freely";

    // And with its own body: a second joint on the ground-side body, then that body destroyed.
    Rigidbody* base = BoxBody("base", {2, 1, 0}, 0.5f);
    auto* hinge = head->Object().AddComponent<HingeJoint>();
    hinge->connectedBody = base;
    Steps(1);
    EXPECT_EQ(physics->WorldJointCount(), 1u);
    Destroy(head);
    Steps(1);
    EXPECT_EQ(physics->WorldJointCount(), 0u);

    // A disabled joint leaves; enabled again, it returns.
    Rigidbody* other = BoxBody("other", {-2, 1, 0}, 0.5f);
    auto* pin = other->Object().AddComponent<HingeJoint>(); // held to the world
    Steps(1);
    EXPECT_EQ(physics->WorldJointCount(), 1u);
    pin->SetEnabled(false);
    Steps(1);
    EXPECT_EQ(physics->WorldJointCount(), 0u);
    pin->SetEnabled(true);
    Steps(1);
    EXPECT_EQ(physics->WorldJointCount(), 1u);
}

// A joint with no connected body holds its body to the world at the anchor: a pendulum.
TEST_F(Joints3D, AJointWithoutABodyHoldsToTheWorld) {
    Rigidbody* bob = BoxBody("bob", {1, 3, 0}, 0.2f);
    auto* pin = bob->Object().AddComponent<HingeJoint>();
    pin->anchor = {-1, 0, 0};
    pin->axis = {0, 0, 1};
    float lowest = 3;
    for (int i = 0; i < 120; ++i) {
        Steps(1);
        EXPECT_NEAR(glm::length(bob->Position() - Vector3{0, 3, 0}), 1.0f, 0.03f);
        EXPECT_NEAR(bob->Position().z, 0.0f, 0.01f);
        lowest = std::min(lowest, bob->Position().y);
    }
    EXPECT_LT(lowest, 2.1f) << "it swings down";
}

// What a template writes reaches the joint, the reference to the connected body included, and a
// copy's joint holds the copy's bodies.
TEST_F(Joints3D, TemplateFieldsReachTheJoint) {
    const char* text = R"({
      "name": "Leg",
      "components": [{"type": "Rigidbody", "fields": {"isKinematic": true}}, {"type": "BoxCollider"}],
      "children": [{"name": "Shin", "position": [0, -1, 0],
        "components": [
          {"type": "Rigidbody", "fields": {"mass": 2}}, {"type": "BoxCollider"},
          {"type": "HingeJoint", "fields": {"connectedBody": {"ref": "thigh"}, "anchor": [0, 0.5, 0],
            "axis": [1, 0, 0], "useLimits": true, "minAngle": -130, "maxAngle": 0}},
          {"type": "ConeTwistJoint", "fields": {"connectedBody": {"ref": "thigh"}, "swingAxis": [0, 0, 1],
            "swingSpan1": 30, "swingSpan2": 20, "twistSpan": 10, "autoConfigureConnectedAnchor": false,
            "connectedAnchor": [0, -0.5, 0]}}]}],
      "id": "thigh"
    })";
    std::vector<AssetError> errors;
    SceneObject* leg = SceneFile::ParseTemplate(engine.GetScene(), text, "Leg.json", errors);
    for (const auto& e : errors) ADD_FAILURE() << e.ToString();
    ASSERT_NE(leg, nullptr);
    SceneObject* copy = engine.GetScene().Instantiate(*leg, Vector3{0, 3, 0}, Quaternion{1, 0, 0, 0});
    SceneObject& shin = copy->GetTransform().GetChild(0)->Object();
    auto* knee = shin.GetComponent<HingeJoint>();
    auto* cone = shin.GetComponent<ConeTwistJoint>();
    ASSERT_NE(knee, nullptr);
    ASSERT_NE(cone, nullptr);
    EXPECT_EQ(knee->connectedBody.Get(), copy->GetComponent<Rigidbody>());
    EXPECT_EQ(knee->anchor, Vector3(0, 0.5f, 0));
    EXPECT_TRUE(knee->useLimits);
    EXPECT_FLOAT_EQ(knee->minAngle, -130);
    EXPECT_EQ(cone->swingAxis, Vector3(0, 0, 1));
    EXPECT_FLOAT_EQ(cone->swingSpan2, 20);
    EXPECT_FALSE(cone->autoConfigureConnectedAnchor);
    EXPECT_EQ(cone->connectedAnchor, Vector3(0, -0.5f, 0));
    Steps(1);
    EXPECT_EQ(physics->WorldJointCount(), 2u);

    errors.clear();
    const char* bad = R"({"name": "Bad", "components": [{"type": "ConeTwistJoint", "fields": {"twistSpan": 400}}]})";
    EXPECT_EQ(SceneFile::ParseTemplate(engine.GetScene(), bad, "Bad.json", errors), nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

} // namespace
} // namespace vexa::testing
