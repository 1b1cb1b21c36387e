#include "platform/physics3d/DynamicsWorld.h"
#include "platform/physics3d/Broadphase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace vexa::physics3d {
namespace {

// What a run leaves behind, to the bit: every object's pose, the broadphase's pairs in the order
// the narrowphase walks them, and after every step its lists of objects by the stage they last
// moved in, which decide when and in what order each goes over to the tree of resting objects
// (objects by their user indices).
struct Outcome {
    std::vector<float> poses;
    std::vector<int> pairs;
    std::vector<int> stages;
    std::vector<float> kinematicVelocities; // after every step, the kinematic bodies' own and interpolation ones
    std::size_t resting = 0;                // objects in the resting tree's list
    unsigned updateCalls = 0;
};

// Boxes dropped on a floor, among static blocks (one moved by a teleport now and then, one given a
// new shape), a kinematic paddle swept through them and a kinematic trigger riding with it, in one
// world of type `World` over a broadphase of type `Tree`. `refresh(world, object)` is how the caller brings a moved object's box up
// to date, as the engine does after a move; the step refreshes the rest, and a query's refresh runs
// between the steps as in play.
template <typename World, typename Tree, typename Refresh>
Outcome PlayBoxes(Refresh refresh) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    Tree broadphase;
    btSequentialImpulseConstraintSolver solver;
    World world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);

    btBoxShape floorShape({20, 0.5f, 20});
    btBoxShape boxShape({0.4f, 0.4f, 0.4f});
    btBoxShape blockShape({0.5f, 1, 0.5f});
    btBoxShape tallBlockShape({0.5f, 1.6f, 0.5f});
    btSphereShape ballShape(0.7f);
    btBoxShape paddleShape({0.2f, 0.5f, 2});
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    auto addBody = [&](btCollisionShape& shape, btScalar mass, btVector3 at, bool kinematic) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape.calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, &shape, inertia);
        info.m_startWorldTransform.setOrigin(at);
        auto body = std::make_unique<btRigidBody>(info);
        if (kinematic) {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
        }
        body->setUserIndex(static_cast<int>(objects.size()));
        world.addRigidBody(body.get(), 1, -1);
        return static_cast<btRigidBody*>(objects.emplace_back(std::move(body)).get());
    };
    auto addLone = [&](btCollisionShape& shape, btVector3 at, int flags) {
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(&shape);
        object->setCollisionFlags(flags);
        object->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        object->setUserIndex(static_cast<int>(objects.size()));
        world.addCollisionObject(object.get(), 1, -1);
        return objects.emplace_back(std::move(object)).get();
    };
    addBody(floorShape, 0, {0, -0.5f, 0}, false);
    std::vector<btCollisionObject*> blocks;
    blocks.reserve(4);
    for (int i = 0; i < 4; ++i)
        blocks.push_back(addLone(blockShape, {-3.0f + 2.0f * float(i), 1, 0}, btCollisionObject::CF_STATIC_OBJECT));
    btRigidBody* paddle = addBody(paddleShape, 0, {-6, 0.5f, 1}, true);
    btRigidBody* slider = addBody(paddleShape, 0, {6, 0.5f, -1}, true); // moves without turning
    btCollisionObject* trigger =
        addLone(ballShape, {-6, 1.5f, 1},
                btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT);
    trigger->forceActivationState(DISABLE_DEACTIVATION);
    for (int i = 0; i < 10; ++i) {
        addBody(boxShape, 1, {-3.0f + 0.7f * float(i), 2.5f + 0.9f * float(i % 3), 0.3f * float(i % 2)}, false);
    }

    Outcome out;
    for (int step = 0; step < 240; ++step) {
        if (step % 3 == 0) { // the paddle sweeps, the trigger rides with it
            const btVector3 at(-6.0f + 0.05f * float(step), 0.5f, 1);
            paddle->setWorldTransform(btTransform(btQuaternion(btScalar(0.01f * float(step)), 0.37f, 0.23f), at));
            refresh(world, *paddle);
            trigger->setWorldTransform(btTransform(btQuaternion::getIdentity(), at + btVector3(0, 1, 0)));
            refresh(world, *trigger);
        }
        if (step % 4 != 1) { // the slider glides across, always at the same turn
            slider->setWorldTransform(
                btTransform(btQuaternion(0.3f + 0.41f * std::floor(float(step) / 60.0f), 0.7f, 1.3f),
                            {6.0f - 0.04f * float(step), 0.5f, -1.0f + 0.01f * float(step)}));
            refresh(world, *slider);
        }
        if (step % 50 == 20) { // a block teleports, left to the step's own refresh
            blocks[1]->setWorldTransform(btTransform(btQuaternion::getIdentity(), {-1, 1, float(step % 7) - 3}));
        }
        if (step == 120) blocks[2]->setCollisionShape(&tallBlockShape);
        const btScalar dt = step % 40 < 25 ? 0.02f : 0.015f;
        world.stepSimulation(dt, 0, dt);
        for (const btRigidBody* body : {paddle, slider}) {
            for (const btVector3& v :
                 {body->getLinearVelocity(), body->getAngularVelocity(), body->getInterpolationLinearVelocity(),
                  body->getInterpolationAngularVelocity(), body->getInterpolationWorldTransform().getOrigin()}) {
                out.kinematicVelocities.insert(out.kinematicVelocities.end(), {v.x(), v.y(), v.z()});
            }
        }
        for (const btDbvtProxy* list : broadphase.m_stageRoots) {
            for (const btDbvtProxy* p = list; p; p = p->links[1]) {
                out.stages.push_back(static_cast<btCollisionObject*>(p->m_clientObject)->getUserIndex());
            }
            out.stages.push_back(-1);
        }
        world.updateAabbs(); // the first query after a step
    }
    for (const auto& object : objects) {
        const btTransform& t = object->getWorldTransform();
        const btQuaternion q = t.getRotation();
        out.poses.insert(out.poses.end(),
                         {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z(), q.w(), q.x(), q.y(), q.z()});
    }
    const btBroadphasePairArray& pairs = broadphase.getOverlappingPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i) {
        out.pairs.push_back(static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject)->getUserIndex());
        out.pairs.push_back(static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject)->getUserIndex());
    }
    out.resting = 0;
    for (const btDbvtProxy* p = broadphase.m_stageRoots[btDbvtBroadphase::STAGECOUNT]; p; p = p->links[1]) {
        ++out.resting;
    }
    out.updateCalls = broadphase.m_updates_call;
    for (auto& object : objects) world.removeCollisionObject(object.get());
    return out;
}

void ExpectSame(const Outcome& bullet, const Outcome& ours) {
    ASSERT_EQ(bullet.poses.size(), ours.poses.size());
    EXPECT_EQ(std::memcmp(bullet.poses.data(), ours.poses.data(), bullet.poses.size() * sizeof(float)), 0);
    EXPECT_EQ(bullet.pairs, ours.pairs);
    EXPECT_EQ(bullet.stages, ours.stages);
    ASSERT_EQ(bullet.kinematicVelocities.size(), ours.kinematicVelocities.size());
    EXPECT_EQ(std::memcmp(bullet.kinematicVelocities.data(), ours.kinematicVelocities.data(),
                          bullet.kinematicVelocities.size() * sizeof(float)),
              0);
    EXPECT_EQ(bullet.updateCalls, ours.updateCalls);
}

// Kept collision boxes, the broadphase's short way through a box given again and the kept turns of
// kinematic bodies that did not turn must leave the world exactly where Bullet's own refresh of
// every box and its own velocities do: moved, teleported and reshaped objects and changing steps
// included.
TEST(DynamicsWorld, KeptBoxesGiveBulletsStepBitForBit) {
    const auto bulletRefresh = [](btDiscreteDynamicsWorld& world, btCollisionObject& object) {
        world.updateSingleAabb(&object);
    };
    const auto ourRefresh = [](DynamicsWorld& world, btCollisionObject& object) { world.RefreshAabb(object); };
    const Outcome bullet = PlayBoxes<btDiscreteDynamicsWorld, btDbvtBroadphase>(bulletRefresh);
    EXPECT_GT(bullet.pairs.size(), 10u) << "the boxes did meet the floor, the blocks and each other";
    EXPECT_GE(bullet.resting, 3u) << "the floor and settled boxes went over to the resting tree";
    {
        SCOPED_TRACE("kept boxes");
        ExpectSame(bullet, PlayBoxes<DynamicsWorld, btDbvtBroadphase>(ourRefresh));
    }
    {
        SCOPED_TRACE("kept boxes through the short way");
        ExpectSame(bullet, PlayBoxes<DynamicsWorld, Broadphase>(ourRefresh));
    }
    {
        SCOPED_TRACE("Bullet's world through the short way");
        ExpectSame(bullet, PlayBoxes<btDiscreteDynamicsWorld, Broadphase>(bulletRefresh));
    }
}

} // namespace
} // namespace vexa::physics3d
