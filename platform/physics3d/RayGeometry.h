#pragma once

// Rays against the primitive shapes, in the shape's own frame (centred on the origin), in double
// precision: the 3D raycast answers boxes, spheres and capsules with these, exactly, rather than
// with the simulation's margin-rounded shapes. A ray starts at `origin`, runs along the unit
// `direction` for at most `length`; a ray that starts inside a shape or on its surface does not hit
// it (containment is not a hit).

#include <glm/vec3.hpp>

#include <optional>

namespace vexa::physics3d {

using Vec3d = glm::dvec3;

struct ShapeRayHit {
    double distance; // from the origin along the direction, 0..length
    Vec3d normal;    // unit, outwards at the hit point
};

// The closest point to p on the segment a-b.
Vec3d ClosestOnSegment(const Vec3d& p, const Vec3d& a, const Vec3d& b);

std::optional<ShapeRayHit> RaySphere(const Vec3d& origin, const Vec3d& direction, double length, double radius);
std::optional<ShapeRayHit> RayBox(const Vec3d& origin, const Vec3d& direction, double length, const Vec3d& halfExtents);
// A capsule: the points within `radius` of the segment a-b.
std::optional<ShapeRayHit> RayCapsule(const Vec3d& origin, const Vec3d& direction, double length, const Vec3d& a,
                                      const Vec3d& b, double radius);

} // namespace vexa::physics3d
