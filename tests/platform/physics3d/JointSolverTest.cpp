#include "platform/physics3d/JointSolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace vexa::physics3d {
namespace {

// A pile of boxes and, beside it, a chain of hinged links hanging from the world that is struck
// now and then and hangs still in between, in one Bullet world solved by `solver`: the pile's
// poses after 6 s, and the widest any link came off its hinge.
struct Poses {
    std::vector<float> pile;
    float worstGap = 0;
};

Poses PileBesideAChain(btConstraintSolver& solver) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});

    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    auto add = [&](btVector3 half, btScalar mass, const btTransform& pose) {
        auto& shape = shapes.emplace_back(std::make_unique<btBoxShape>(half));
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        auto motion = btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape.get(), inertia);
        motion.m_startWorldTransform = pose;
        btRigidBody* body = bodies.emplace_back(std::make_unique<btRigidBody>(motion)).get();
        world.addRigidBody(body);
        return body;
    };
    add({30, 0.5f, 30}, 0, btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    std::vector<btRigidBody*> pile;
    for (int i = 0; i < 8; ++i) {
        const btQuaternion tilt(btScalar(0.3f * float(i)), btScalar(0.15f * float(i)), 0);
        pile.push_back(add({0.5f, 0.5f, 0.5f}, 1,
                           btTransform(tilt, {0.2f * float(i % 2), 1.0f + 1.1f * float(i), 0.1f * float(i % 3)})));
    }
    std::vector<btRigidBody*> chain;
    for (int i = 0; i < 4; ++i) {
        btRigidBody* link =
            add({0.1f, 0.25f, 0.1f}, 1, btTransform(btQuaternion::getIdentity(), {20, 8.0f - 0.6f * float(i), 0}));
        const btVector3 top(0, 0.3f, 0);
        btHingeConstraint* hinge =
            chain.empty() ? new btHingeConstraint(*link, top, {0, 0, 1})
                          : new btHingeConstraint(*link, *chain.back(), top, {0, -0.3f, 0}, {0, 0, 1}, {0, 0, 1});
        hinge->setOverrideNumSolverIterations(40);
        joints.emplace_back(hinge);
        world.addConstraint(hinge, true);
        chain.push_back(link);
    }

    Poses out;
    for (int step = 0; step < 300; ++step) {
        if (step % 100 == 10) {
            chain.back()->activate();
            chain.back()->applyCentralImpulse({4, 0, 0});
        }
        world.stepSimulation(0.02f, 0, 0.02f);
        for (std::size_t i = 1; i < chain.size(); ++i) {
            const btVector3 below = chain[i]->getWorldTransform() * btVector3(0, 0.3f, 0);
            const btVector3 above = chain[i - 1]->getWorldTransform() * btVector3(0, -0.3f, 0);
            out.worstGap = std::max(out.worstGap, float((below - above).length()));
        }
    }
    for (const btRigidBody* b : pile) {
        const btTransform& t = b->getWorldTransform();
        const btQuaternion q = t.getRotation();
        out.pile.insert(out.pile.end(),
                        {t.getOrigin().x(), t.getOrigin().y(), t.getOrigin().z(), q.w(), q.x(), q.y(), q.z()});
    }
    for (auto& j : joints) world.removeConstraint(j.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    return out;
}

// The passes a joint asks for beyond the world's own stop early once the joints settle: bodies no
// joint holds, solved in the same batch, must still get exactly Bullet's passes.
TEST(JointSolver, CutsOnlyTheJointsExtraPassesOnceTheySettle) {
    btSequentialImpulseConstraintSolver bullet;
    JointSolver ours;
    const Poses full = PileBesideAChain(bullet);
    const Poses settled = PileBesideAChain(ours);
    ASSERT_EQ(full.pile.size(), settled.pile.size());
    EXPECT_EQ(std::memcmp(full.pile.data(), settled.pile.data(), full.pile.size() * sizeof(float)), 0);
    EXPECT_LT(full.pile[1], 2.0f) << "the pile did fall";
    EXPECT_LT(settled.worstGap, 0.05f) << "the struck chain held together";
}

} // namespace
} // namespace vexa::physics3d
