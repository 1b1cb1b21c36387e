#include "platform/physics3d/DynamicsWorld.h"

namespace vexa::physics3d {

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
