#include "platform/physics3d/DynamicsWorld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace vexa::physics3d {
namespace {

// What a run leaves behind, to the bit: every object's pose, and the broadphase's pairs in the
// order the narrowphase walks them (by the objects' user indices).
struct Outcome {
    std::vector<float> poses;
    std::vector<int> pairs;
};

// Boxes dropped on a floor, among static blocks (one moved by a teleport now and then, one given a
// new shape), a kinematic paddle swept through them and a kinematic trigger riding with it, in one
// world of type `World`. `refresh(world, object)` is how the caller brings a moved object's box up
// to date, as the engine does after a move; the step refreshes the rest, and a query's refresh runs
// between the steps as in play.
template <typename World, typename Refresh>
Outcome PlayBoxes(Refresh refresh) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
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
            paddle->setWorldTransform(btTransform(btQuaternion(btScalar(0.01f * float(step)), 0, 0), at));
            refresh(world, *paddle);
            trigger->setWorldTransform(btTransform(btQuaternion::getIdentity(), at + btVector3(0, 1, 0)));
            refresh(world, *trigger);
        }
        if (step % 50 == 20) { // a block teleports, left to the step's own refresh
            blocks[1]->setWorldTransform(btTransform(btQuaternion::getIdentity(), {-1, 1, float(step % 7) - 3}));
        }
        if (step == 120) blocks[2]->setCollisionShape(&tallBlockShape);
        world.stepSimulation(0.02f, 0, 0.02f);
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
    for (auto& object : objects) world.removeCollisionObject(object.get());
    return out;
}

// Kept collision boxes must leave the world exactly where Bullet's own refresh of every box does:
// moved, teleported and reshaped objects included.
TEST(DynamicsWorld, KeptBoxesGiveBulletsStepBitForBit) {
    const Outcome bullet = PlayBoxes<btDiscreteDynamicsWorld>(
        [](btDiscreteDynamicsWorld& world, btCollisionObject& object) { world.updateSingleAabb(&object); });
    const Outcome kept =
        PlayBoxes<DynamicsWorld>([](DynamicsWorld& world, btCollisionObject& object) { world.RefreshAabb(object); });
    ASSERT_EQ(bullet.poses.size(), kept.poses.size());
    EXPECT_EQ(std::memcmp(bullet.poses.data(), kept.poses.data(), bullet.poses.size() * sizeof(float)), 0);
    EXPECT_EQ(bullet.pairs, kept.pairs);
    EXPECT_GT(bullet.pairs.size(), 10u) << "the boxes did meet the floor, the blocks and each other";
}

} // namespace
} // namespace vexa::physics3d
