#pragma once

#include <btBulletDynamicsCommon.h>

namespace vexa::physics3d {

// Bullet's dynamics world with one saving in its refresh of the collision boxes, which it does for
// every awake object before each step and before the first query after one. The box of a static or
// kinematic object depends only on its world transform and its shape, and Bullet counts every
// change of either in the object's update revision: while that revision holds, the box the
// broadphase was last given for the object is handed to it again instead of being worked out anew.
// The broadphase gets the same calls with the same boxes in the same order, so what follows is the
// same bits. A dynamic body's box, which Bullet's step moves, is always worked out.
class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* configuration);

    void addCollisionObject(btCollisionObject* object, int group, int mask) override;
    void updateAabbs() override;
    // Bullet's updateSingleAabb, keeping the box for the object when it reached the broadphase: call
    // it after moving an object instead of updateSingleAabb.
    void RefreshAabb(btCollisionObject& object);

protected:
    // Bullet's velocities of the awake kinematic bodies from their last two poses, except that the
    // turn of one that did not turn (the same basis in both poses) is the one worked out the last
    // time for that very basis and step: Bullet's angular velocity is a function of the two bases
    // and the step alone. The rest is Bullet's arithmetic.
    void saveKinematicState(btScalar timeStep) override;

private:
    // A body's last turn worked out with both poses at one basis, by the body's user index.
    struct KeptTurn {
        btMatrix3x3 basis = btMatrix3x3::getIdentity();
        btScalar step = 0;
        btVector3 angular{0, 0, 0};
        bool made = false;
    };
    static constexpr int kTurnRoom = 2048;
    btAlignedObjectArray<KeptTurn> turns;

    // The object's update revision when its broadphase box was last worked out, kept in Bullet's
    // third user index; kNoBox when the broadphase holds no such box (a new proxy gets Bullet's box
    // without the contact margin).
    static constexpr int kNoBox = -1;
    static bool BoxKept(const btCollisionObject& object);
};

} // namespace vexa::physics3d
