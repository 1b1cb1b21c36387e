#include "platform/physics3d/JointSolver.h"

#include <algorithm>

namespace vexa::physics3d {

btScalar JointSolver::solveGroupCacheFriendlyIterations(btCollisionObject** bodies, int numBodies,
                                                        btPersistentManifold** manifolds, int numManifolds,
                                                        btTypedConstraint** constraints, int numConstraints,
                                                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer) {
    // As Bullet's own: the contacts' penetration passes, then the velocity passes, ending early
    // where its residual threshold says (by default only when a pass changed nothing at all).
    solveGroupCacheFriendlySplitImpulseIterations(bodies, numBodies, manifolds, numManifolds, constraints,
                                                  numConstraints, info, debugDrawer);
    const int passes = std::max(m_maxOverrideNumSolverIterations, info.m_numIterations);
    for (int pass = 0; pass < passes; ++pass) {
        m_leastSquaresResidual = solveSingleIteration(pass, bodies, numBodies, manifolds, numManifolds, constraints,
                                                      numConstraints, info, debugDrawer);
        if (m_leastSquaresResidual <= info.m_leastSquaresResidualThreshold) break;
        // Once the world's own passes are done only joint rows are solved, so the residual (the
        // largest squared change of a row's velocity in the pass) is theirs alone.
        if (pass + 1 >= info.m_numIterations && m_leastSquaresResidual <= kSettledSpeed * kSettledSpeed) break;
    }
    return 0;
}

} // namespace vexa::physics3d
