#pragma once

#include <btBulletDynamicsCommon.h>

namespace vexa::physics3d {

// Bullet's sequential impulse solver, except that the extra passes a joint asks for (beyond the
// world's own, which are all that contacts get) stop once the joints have settled: a figure that
// lies still holds together in a few passes, while one hit hard gets them all.
class JointSolver final : public btSequentialImpulseConstraintSolver {
public:
    // The largest change of a joint row's relative velocity in a pass (metres, or radians times
    // the row's lever, per second) under which the joints count as settled.
    static constexpr btScalar kSettledSpeed = 1.0e-3f;

protected:
    btScalar solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                               btPersistentManifold** manifolds, int numManifolds,
                                               btTypedConstraint** constraints, int numConstraints,
                                               const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;
};

} // namespace vexa::physics3d
