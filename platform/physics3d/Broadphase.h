#pragma once

#include <btBulletDynamicsCommon.h>

namespace vexa::physics3d {

// Bullet's tree broadphase, with a short way through the commonest call of a step: an object in
// the moving tree given again the very box it has (an awake object that did not move), which sits
// inside its tree leaf. Bullet's own handling of that call changes nothing but its count of calls
// and the object's place at the head of the current stage's list, so that is all this does; every
// other call is Bullet's.
class Broadphase final : public btDbvtBroadphase {
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;

private:
    bool SameBoxInLeaf(const btDbvtProxy& proxy, const btVector3& aabbMin, const btVector3& aabbMax) const;
};

} // namespace vexa::physics3d
