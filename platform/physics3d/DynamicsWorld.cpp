#include "platform/physics3d/DynamicsWorld.h"

#include "platform/core/BitCast.h"

namespace vexa::physics3d {

namespace {

// Row by row, all four floats of each (Bullet's own copies carry the fourth too).
bool SameBasis(const btMatrix3x3& a, const btMatrix3x3& b) {
    for (int row = 0; row < 3; ++row) {
        if (!SameBits(a.getRow(row), b.getRow(row))) return false;
    }
    return true;
}

} // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, btBroadphaseInterface* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* configuration)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, configuration) {
    turns.resize(kTurnRoom);
}

void DynamicsWorld::saveKinematicState(btScalar timeStep) {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
        if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
        const int index = body->getUserIndex();
        const btTransform& from = body->getInterpolationWorldTransform();
        const btTransform& to = body->getWorldTransform();
        const bool unturned = timeStep != btScalar(0) && !body->getMotionState() && index >= 0 &&
                              index < turns.size() && SameBasis(from.getBasis(), to.getBasis());
        if (!unturned) {
            body->saveKinematicState(timeStep);
            continue;
        }
        KeptTurn& kept = turns[index];
        if (!kept.made || !SameBasis(kept.basis, to.getBasis()) || !SameBits(kept.step, timeStep)) {
            body->saveKinematicState(timeStep);
            kept.basis = to.getBasis();
            kept.step = timeStep;
            kept.angular = body->getAngularVelocity();
            kept.made = true;
            continue;
        }
        // What btRigidBody::saveKinematicState does, through setters that also count changes in the
        // update revision: a box that was kept stays kept, as velocities do not move it.
        const bool boxKept = BoxKept(*body);
        const btVector3 linear = (to.getOrigin() - from.getOrigin()) / timeStep;
        const btTransform pose = to;
        body->setLinearVelocity(linear);
        body->setAngularVelocity(kept.angular);
        body->setInterpolationLinearVelocity(linear);
        body->setInterpolationAngularVelocity(kept.angular);
        body->setInterpolationWorldTransform(pose);
        if (boxKept) body->setUserIndex3(body->getUpdateRevisionInternal());
    }
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
    object->setUserIndex3(kNoBox);
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

bool DynamicsWorld::BoxKept(const btCollisionObject& object) {
    return object.getUserIndex3() == object.getUpdateRevisionInternal() && object.isStaticOrKinematicObject();
}

void DynamicsWorld::RefreshAabb(btCollisionObject& object) {
    updateSingleAabb(&object);
    // Bullet leaves the broadphase box as it was only for an oversized moving object, which it
    // takes out of the simulation: that one is worked out again whenever it is refreshed.
    const bool given = object.isStaticObject() || object.getActivationState() != DISABLE_SIMULATION;
    object.setUserIndex3(given && object.isStaticOrKinematicObject() ? object.getUpdateRevisionInternal() : kNoBox);
}

// Bullet's loop over the objects, with the kept boxes handed over as they are.
void DynamicsWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject& object = *m_collisionObjects[i];
        if (!m_forceUpdateAllAabbs && !object.isActive()) continue;
        if (BoxKept(object)) {
            btBroadphaseProxy* proxy = object.getBroadphaseHandle();
            const btVector3 min = proxy->m_aabbMin;
            const btVector3 max = proxy->m_aabbMax;
            m_broadphasePairCache->setAabb(proxy, min, max, m_dispatcher1);
        } else {
            RefreshAabb(object);
        }
    }
}

} // namespace vexa::physics3d
