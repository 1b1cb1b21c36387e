/*
 * Answers ray and sphere queries against the physics world. A query first brings pending changes
 * into Bullet through BeforeQuery, then lets the broadphase name candidate objects. Boxes, spheres
 * and capsules are tested here in double precision in the shape's own space, while triangle meshes
 * are left to Bullet. Layer masks apply twice: to an object's combined layer bits, then to the
 * single collider. The sphere queries share the world's scratch and queryHits lists, so one must
 * finish before the next begins.
 */
#include "platform/physics3d/Physics3DWorld.h"

#include "platform/core/Assert.h"
#include "platform/physics3d/RayGeometry.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <optional>

namespace vexa {

using namespace physics3d;

namespace {

// Longer rays lose all precision in the float build (1e20 hits nothing at all).
constexpr float kMaxRayLength = 1.0e5f;

Vec3d ToD(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 FromD(const Vec3d& v) { return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)}; }

void CapsuleSegment(const btCapsuleShape& capsule, Vec3d& a, Vec3d& b) {
    Vec3d axis{0, 0, 0};
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    a = -axis;
    b = axis;
}

} // namespace

// The shape is null for a mesh without triangles, so it has to be checked before anything reads
// the shape type.
bool Physics3D::World::Visible(const ColliderRec& rec, std::uint32_t mask) const {
    return rec.collider && rec.shape && (Layers::Bit(rec.layer) & mask) != 0 && !Gone(*rec.collider);
}

// Compound children are added in shapeMembers order, so k names the same collider in both. With a
// single shape there is no compound, and the shape's offset is already part of the object's
// transform.
btTransform Physics3D::World::ShapePose(const ObjectRec& o, std::size_t k) const {
    return o.compound ? o.object->getWorldTransform() * o.compound->getChildTransform(static_cast<int>(k))
                      : o.object->getWorldTransform();
}

// Collects the nearest hit from two sources. needsCollision tests the convex shapes itself while
// Bullet walks the broadphase, and addSingleResult receives the mesh hits. Both compare against
// the same best distance, which is mutable because needsCollision is const.
struct Physics3D::World::RayQuery final : btCollisionWorld::RayResultCallback {
    RayQuery(const World& w, const btVector3& o, const btVector3& d, float len, std::uint32_t m, bool t)
        : world(w), origin(o), direction(d), length(len), mask(m), triggers(t), best(len) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() < 0) return false;
        const ObjectRec& o = world.objects[static_cast<std::size_t>(object->getUserIndex())];
        // The layer bits are the union over the object's shapes, so this rejects quickly but does
        // not prove that a given collider matches; Visible decides that below.
        if ((o.layerBits & mask) == 0 || (o.trigger && !triggers)) return false;
        bool mesh = false;
        for (std::size_t k = 0; k < o.shapeMembers.size(); ++k) {
            const ColliderRec& rec = world.colliders[o.shapeMembers[k]];
            if (!world.Visible(rec, mask)) continue;
            const int type = rec.shape->getShapeType();
            if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
                mesh = true; // Bullet's own test, back faces filtered
                continue;
            }
            const btTransform pose = world.ShapePose(o, k);
            const Vec3d lo = ToD(pose.invXform(origin));
            // The transpose of a rotation is its inverse. The direction keeps its unit length, so
            // distances found in shape space are also world distances.
            const Vec3d ld = ToD(pose.getBasis().transpose() * direction);
            // The reach shrinks with each hit: once something is met at 4 on a ray of 10, the
            // shapes tested later are searched only up to 4.
            const double reach = best;
            std::optional<ShapeRayHit> hit;
            if (type == BOX_SHAPE_PROXYTYPE) {
                const Vec3d h = ToD(static_cast<const btBoxShape&>(*rec.shape).getHalfExtentsWithMargin());
                hit = RayBox(lo, ld, reach, h);
            } else if (type == SPHERE_SHAPE_PROXYTYPE) {
                hit = RaySphere(lo, ld, reach, static_cast<const btSphereShape&>(*rec.shape).getRadius());
            } else if (type == CAPSULE_SHAPE_PROXYTYPE) {
                const auto& capsule = static_cast<const btCapsuleShape&>(*rec.shape);
                Vec3d pa, pb;
                CapsuleSegment(capsule, pa, pb);
                hit = RayCapsule(lo, ld, reach, pa, pb, capsule.getRadius());
            }
            if (hit) {
                best = static_cast<float>(hit->distance);
                bestCollider = o.shapeMembers[k];
                bestNormal = pose.getBasis() * FromD(hit->normal);
            }
        }
        // False for an object without a visible mesh keeps Bullet from testing the convex shapes a
        // second time with its own algorithms.
        return mesh;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        // Bullet reports a fraction of the ray: 0.25 on a ray of 40 is a distance of 10. This has
        // to be compared with best, since Bullet knows nothing of the convex hits.
        const float distance = result.m_hitFraction * length;
        if (distance <= best) {
            const auto& o = world.objects[static_cast<std::size_t>(result.m_collisionObject->getUserIndex())];
            best = distance;
            // Place gives a mesh collider a record of its own, so the first shape member is the
            // one that was hit.
            bestCollider = o.shapeMembers.front();
            bestNormal = normalInWorldSpace
                             ? result.m_hitNormalLocal
                             : result.m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        }
        m_closestHitFraction = std::min(m_closestHitFraction, result.m_hitFraction);
        return m_closestHitFraction;
    }

    const World& world;
    btVector3 origin;
    btVector3 direction;
    float length;
    std::uint32_t mask;
    bool triggers;
    mutable float best;
    mutable std::uint32_t bestCollider = kNone;
    mutable btVector3 bestNormal{0, 0, 0};
};

// Notes the indices of objects whose bounds meet the query box. Returning true keeps the
// broadphase going to the end.
struct Physics3D::World::Gather final : btBroadphaseAabbCallback {
    explicit Gather(std::vector<std::uint32_t>& o) : out(o) {}
    bool process(const btBroadphaseProxy* proxy) override {
        const int index = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
        if (index >= 0) out.push_back(static_cast<std::uint32_t>(index));
        return true;
    }
    std::vector<std::uint32_t>& out;
};

struct Physics3D::World::AnyContact final : btCollisionWorld::ContactResultCallback {
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                             const btCollisionObjectWrapper*, int, int) override {
        // Bullet also reports points that are close but still apart, with a positive distance;
        // those are not a touch.
        if (point.getDistance() <= 0) hit = true;
        return 0;
    }
    bool hit = false;
};

// Tests one shape exactly. A mesh goes through Bullet's contact test with the shared query sphere;
// the others compare the squared distance from the sphere's centre to the nearest point of the
// shape.
bool Physics3D::World::SphereTouches(const ObjectRec& o, std::size_t k, const btVector3& centre, float radius) {
    const ColliderRec& rec = colliders[o.shapeMembers[k]];
    const int type = rec.shape->getShapeType();
    if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
        querySphere.setUnscaledRadius(radius);
        queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
        AnyContact result;
        dynamics->contactPairTest(&queryObject, o.object.get(), result);
        return result.hit;
    }
    const btTransform pose = ShapePose(o, k);
    const Vec3d c = ToD(pose.invXform(centre));
    const double r = radius;
    if (type == BOX_SHAPE_PROXYTYPE) {
        const Vec3d h = ToD(static_cast<const btBoxShape&>(*rec.shape).getHalfExtentsWithMargin());
        // Clamping gives the nearest point of the box. With half extents of 1, a centre at x = 1.3
        // clamps to 1, and 0.09 is within 0.25 for a radius of 0.5. A centre inside the box clamps
        // to itself and touches at distance zero.
        const Vec3d q = glm::clamp(c, -h, h);
        return glm::dot(c - q, c - q) <= r * r;
    }
    if (type == SPHERE_SHAPE_PROXYTYPE) {
        const double sum = r + double(static_cast<const btSphereShape&>(*rec.shape).getRadius());
        return glm::dot(c, c) <= sum * sum;
    }
    if (type == CAPSULE_SHAPE_PROXYTYPE) {
        const auto& capsule = static_cast<const btCapsuleShape&>(*rec.shape);
        Vec3d pa, pb;
        CapsuleSegment(capsule, pa, pb);
        const Vec3d q = ClosestOnSegment(c, pa, pb);
        const double sum = r + double(capsule.getRadius());
        return glm::dot(c - q, c - q) <= sum * sum;
    }
    return false;
}

// Appends the touched colliders to out. With any set it returns at the first one, before the sort;
// otherwise the results are put in order of registration, so they do not depend on how the
// broadphase walks its tree.
void Physics3D::World::Overlap(Vector3 centre, float radius, std::uint32_t mask, bool triggers, bool any,
                               std::vector<std::uint32_t>& out) {
    scratch.clear();
    const btVector3 c = ToBt(centre);
    const btVector3 r(radius, radius, radius);
    Gather gather(scratch);
    broadphase->aabbTest(c - r, c + r, gather);
    for (std::uint32_t index : scratch) {
        if (!objects.IsLive(index)) continue;
        const ObjectRec& o = objects[index];
        if (!o.inWorld || (o.layerBits & mask) == 0 || (o.trigger && !triggers)) continue;
        for (std::size_t k = 0; k < o.shapeMembers.size(); ++k) {
            if (!Visible(colliders[o.shapeMembers[k]], mask)) continue;
            if (!SphereTouches(o, k, c, radius)) continue;
            out.push_back(o.shapeMembers[k]);
            if (any) return;
        }
    }
    std::sort(out.begin(), out.end(),
              [this](std::uint32_t a, std::uint32_t b) { return colliders[a].serial < colliders[b].serial; });
}

// The order matters: Flush may create or replace objects, the bounds are refreshed after that, and
// dormant bodies on the asked layers get their held poses last. Plain transform moves are not
// looked for here; Step and Sync do that.
void Physics3D::World::BeforeQuery(std::uint32_t mask) {
    if (resetPending || structureDirty || !dirty.empty()) Flush();
    if (aabbsStale) {
        dynamics->updateAabbs();
        aabbsStale = false;
    }
    RefreshDormant(mask);
}

// Returns false and leaves hit untouched when nothing is met.
bool Physics3D::World::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                               std::uint32_t layerMask, QueryTriggers triggers) {
    const Vector3 unit = Normalized(direction);
    // Written as a negated comparison so that a NaN distance is refused too.
    if (unit == Vector3{0, 0, 0} || !(maxDistance > 0)) return false;
    BeforeQuery(layerMask);
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin);
    const btVector3 dir = ToBt(unit);
    RayQuery query(*this, from, dir, length, layerMask, triggers == QueryTriggers::Collide);
    dynamics->rayTest(from, from + dir * length, query);
    if (query.bestCollider == kNone) return false;
    hit.collider = colliders[query.bestCollider].collider;
    hit.distance = query.best;
    hit.point = origin + unit * query.best;
    hit.normal = Normalized(FromBt(query.bestNormal));
    return true;
}

// Appends to out without clearing it and returns how many were added, which is not out's size if
// the caller passed a filled list. A radius of zero tests a point; a negative or NaN one finds
// nothing.
std::size_t Physics3D::World::OverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask,
                                            QueryTriggers triggers, std::vector<Collider*>& out) {
    if (!(radius >= 0)) return 0;
    BeforeQuery(layerMask);
    std::vector<std::uint32_t>& found = queryHits;
    found.clear();
    Overlap(centre, radius, layerMask, triggers == QueryTriggers::Collide, false, found);
    for (std::uint32_t index : found) out.push_back(colliders[index].collider);
    return found.size();
}

// Needs only a yes or no, so Overlap is told to stop at the first collider.
bool Physics3D::World::CheckSphere(Vector3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers) {
    if (!(radius >= 0)) return false;
    BeforeQuery(layerMask);
    std::vector<std::uint32_t>& found = queryHits;
    found.clear();
    Overlap(centre, radius, layerMask, triggers == QueryTriggers::Collide, true, found);
    return !found.empty();
}

} // namespace vexa
