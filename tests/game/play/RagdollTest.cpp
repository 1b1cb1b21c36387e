#include "game/combat/Enemy.h"
#include "game/play/Character.h"
#include "platform/data/Resources.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Joint.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vexa {
namespace {

// The game's own figures on a floor, with the game's layers and physics settings.
class Ragdoll : public ::testing::Test {
protected:
    Ragdoll() {
        Prefs::DeleteAll();
        physics = &Physics3D::Install(engine);
        Services::Install(engine, ServicesOptions{});
        SceneObject* floor = engine.GetScene().CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {30, 1, 30};
    }
    ~Ragdoll() override { Prefs::DeleteAll(); }

    Human* Spawn(const char* templateName) {
        SceneObject* source = Resources::LoadTemplate(templateName);
        EXPECT_NE(source, nullptr) << templateName;
        if (!source) return nullptr;
        SceneObject* o = engine.GetScene().Instantiate(*source, Vector3{0, 0, 0}, Quaternion{1, 0, 0, 0});
        return o->GetComponent<Human>();
    }
    void Steps(int count) {
        const auto target = engine.Clock().physicsStepCount + static_cast<std::uint64_t>(count);
        while (engine.Clock().physicsStepCount < target) engine.Frame(Engine::kHeadlessFrameTime);
    }

    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
    Physics3D* physics = nullptr;
};

struct DeathCase {
    const char* name;
    const char* figure;
    float kick; // newtons on the trunk, along +z and up, in the step after the death (as a kick does)
};

class RagdollDeath : public Ragdoll, public ::testing::WithParamInterface<DeathCase> {};

// A dead figure falls as one: every part joined to another stays at its joint, no part ends further
// from the pelvis than a body's length, and the heap lies still on the floor, asleep within a few
// seconds of the death.
TEST_P(RagdollDeath, FallsAsAFigureAndComesToRest) {
    const DeathCase& c = GetParam();
    Human* human = Spawn(c.figure);
    ASSERT_NE(human, nullptr);
    Steps(1);
    const std::size_t objectsAlive = physics->WorldObjectCount();
    Steps(20);
    EXPECT_EQ(physics->WorldJointCount(), 0u) << "no joint acts while the figure lives";
    EXPECT_EQ(physics->WorldObjectCount(), objectsAlive) << "the limbs' bodies wait for the death";

    std::vector<Joint*> joints;
    human->Object().GetComponentsInChildren(joints);
    ASSERT_EQ(joints.size(), 6u) << "waist, neck, two hips, two knees";

    human->Die();
    Steps(1);
    EXPECT_EQ(physics->WorldJointCount(), joints.size());
    if (c.kick > 0) {
        auto* trunk = human->body->GetComponent<Rigidbody>();
        trunk->AddForce(Vector3{0, 1.5f, 1} * c.kick);
    }

    auto anchorOf = [](const Joint& j) {
        const Transform& own = j.GetTransform();
        return own.Position() + own.Rotation() * (own.LossyScale() * j.anchor);
    };
    // Each joint's point as the connected body holds it, from where the joint entered the world.
    std::vector<Vector3> held;
    for (Joint* j : joints) {
        const Transform& other = j->connectedBody->GetTransform();
        held.push_back(glm::inverse(other.Rotation()) * (anchorOf(*j) - other.Position()));
    }

    // The gun and the shield are thrown loose at the death.
    auto thrown = [](const Rigidbody& rb) { return rb.Object().Name() == "Gun" || rb.Object().Name() == "Shield"; };
    std::vector<Rigidbody*> parts;
    float worstSeparation = 0, worstReach = 0;
    int asleepAt = -1; // the first step after the death with every part of the heap asleep
    for (int i = 0; i < 300; ++i) {
        Steps(1);
        for (std::size_t k = 0; k < joints.size(); ++k) {
            const Transform& other = joints[k]->connectedBody->GetTransform();
            const Vector3 there = other.Position() + other.Rotation() * held[k];
            worstSeparation = std::max(worstSeparation, glm::length(anchorOf(*joints[k]) - there));
        }
        parts.clear();
        human->pelvis->GetComponentsInChildren(parts);
        const Vector3 pelvis = human->pelvis->GetTransform().Position();
        bool allAsleep = true;
        for (Rigidbody* rb : parts) {
            if (thrown(*rb)) continue;
            worstReach = std::max(worstReach, glm::length(rb->Position() - pelvis));
            allAsleep = allAsleep && rb->IsSleeping();
        }
        if (allAsleep && asleepAt < 0) asleepAt = i;
    }
    EXPECT_LT(worstSeparation, 0.08f) << "a joint came apart";
    EXPECT_LT(worstReach, 1.3f) << "a part left the figure";
    EXPECT_TRUE(asleepAt >= 0 && asleepAt < 175) << "the heap sleeps soon after it settles: " << asleepAt;
    const Vector3 pelvis = human->pelvis->GetTransform().Position();
    EXPECT_LT(pelvis.y, 0.5f) << "the figure lies down";
    for (Rigidbody* rb : parts) {
        SCOPED_TRACE(rb->Object().Name());
        if (thrown(*rb)) continue;
        EXPECT_GT(rb->Position().y, -0.05f) << "above the floor";
        EXPECT_LT(glm::length(rb->Velocity()), 0.2f) << "at rest";
    }
}

INSTANTIATE_TEST_SUITE_P(Figures, RagdollDeath,
                         ::testing::Values(DeathCase{"EnemyShot", "Enemy", 0}, DeathCase{"EnemyKicked", "Enemy", 8000},
                                           DeathCase{"Hero", "Character", 0}),
                         [](const ::testing::TestParamInfo<DeathCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace vexa
