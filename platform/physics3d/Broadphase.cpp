#include "platform/physics3d/Broadphase.h"

#include "platform/core/BitCast.h"

namespace vexa::physics3d {

namespace {

// A box with no NaN whose least corner is not past its greatest, inside `volume` (both ways of
// Bullet's overlap test then agree that it overlaps, and its containment test that it is inside).
bool Inside(const btVector3& aabbMin, const btVector3& aabbMax, const btDbvtVolume& volume) {
    const btVector3& lo = volume.Mins();
    const btVector3& hi = volume.Maxs();
    for (int i = 0; i < 3; ++i) {
        if (!(lo[i] <= aabbMin[i] && aabbMin[i] <= aabbMax[i] && aabbMax[i] <= hi[i])) return false;
    }
    return true;
}

} // namespace

bool Broadphase::SameBoxInLeaf(const btDbvtProxy& proxy, const btVector3& aabbMin, const btVector3& aabbMax) const {
    return proxy.stage != STAGECOUNT && SameBits(aabbMin, proxy.m_aabbMin) && SameBits(aabbMax, proxy.m_aabbMax) &&
           Inside(aabbMin, aabbMax, proxy.leaf->volume);
}

void Broadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher) {
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    if (!SameBoxInLeaf(*proxy, aabbMin, aabbMax)) {
        btDbvtBroadphase::setAabb(absProxy, aabbMin, aabbMax, dispatcher);
        return;
    }
    // Bullet: a move within the leaf's margin, so no tree update and no new pairs; the proxy is
    // taken out of its stage's list and put at the head of the current one.
    ++m_updates_call;
    btDbvtProxy*& from = m_stageRoots[proxy->stage];
    if (proxy->links[0]) proxy->links[0]->links[1] = proxy->links[1];
    else from = proxy->links[1];
    if (proxy->links[1]) proxy->links[1]->links[0] = proxy->links[0];
    proxy->stage = m_stageCurrent;
    btDbvtProxy*& to = m_stageRoots[m_stageCurrent];
    proxy->links[0] = nullptr;
    proxy->links[1] = to;
    if (to) to->links[0] = proxy;
    to = proxy;
}

} // namespace vexa::physics3d
