/*
 * Finds where a ray first enters a sphere, box or capsule, and the outward normal there. The
 * public tests look for the entry at any distance, then let Within drop one beyond the ray's
 * length. The capsule test reuses the sphere entry for its caps and ClosestOnSegment for its start
 * check and normal. Distances equal the ray parameter, so the direction must be a unit vector.
 */
#include "platform/physics3d/RayGeometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <utility>

namespace vexa::physics3d {

namespace {

// The nearest entry of the ray into the sphere, however far; none when the origin is inside.
std::optional<ShapeRayHit> SphereEntry(const Vec3d& o, const Vec3d& d, double r) {
    const double c = glm::dot(o, o) - r * r;
    if (c <= 0) return std::nullopt;
    const double b = glm::dot(o, d);
    // Outside the sphere and heading away from its centre, so both roots lie behind the origin.
    if (b > 0) return std::nullopt;
    const double disc = b * b - c;
    if (disc < 0) return std::nullopt;
    // The smaller root is the entry. From (-5,0,0) along +x with r = 2: c = 21, b = -5, disc = 4,
    // so t = 3 and the normal is (-1,0,0).
    const double t = -b - std::sqrt(disc);
    return ShapeRayHit{t, (o + d * t) / r};
}

std::optional<ShapeRayHit> Within(std::optional<ShapeRayHit> hit, double length) {
    if (hit && hit->distance <= length) return hit;
    return std::nullopt;
}

} // namespace

Vec3d ClosestOnSegment(const Vec3d& p, const Vec3d& a, const Vec3d& b) {
    const Vec3d ab = b - a;
    const double len2 = glm::dot(ab, ab);
    // When a equals b, t stays 0 and the result is a, with no division by zero.
    const double t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return a + ab * t;
}

std::optional<ShapeRayHit> RaySphere(const Vec3d& origin, const Vec3d& direction, double length, double radius) {
    return Within(SphereEntry(origin, direction, radius), length);
}

std::optional<ShapeRayHit> RayBox(const Vec3d& origin, const Vec3d& direction, double length,
                                  const Vec3d& halfExtents) {
    const Vec3d& o = origin;
    const Vec3d& d = direction;
    const Vec3d& h = halfExtents;
    if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z) return std::nullopt;
    double tmin = -1e300;
    double tmax = 1e300;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        // Parallel to this pair of faces: dividing would blow up, so the ray must already lie
        // between them.
        if (std::fabs(d[i]) < 1e-15) {
            if (o[i] < -h[i] || o[i] > h[i]) return std::nullopt;
            continue;
        }
        double t1 = (-h[i] - o[i]) / d[i];
        double t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        // The axis entered last names the face that is hit; on a tie the earlier axis keeps it.
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return std::nullopt;
    }
    if (axis < 0 || tmin < 0) return std::nullopt;
    Vec3d n{0, 0, 0};
    n[axis] = d[axis] > 0 ? -1.0 : 1.0;
    return Within(ShapeRayHit{tmin, n}, length);
}

std::optional<ShapeRayHit> RayCapsule(const Vec3d& origin, const Vec3d& direction, double length, const Vec3d& a,
                                      const Vec3d& b, double radius) {
    const Vec3d& o = origin;
    const Vec3d& d = direction;
    const double r = radius;
    const Vec3d onAxis = ClosestOnSegment(o, a, b);
    if (glm::dot(o - onAxis, o - onAxis) <= r * r) return std::nullopt;
    const Vec3d ba = b - a;
    const Vec3d oa = o - a;
    const double baba = glm::dot(ba, ba);
    const double bard = glm::dot(ba, d);
    const double baoa = glm::dot(ba, oa);
    // Zero when a equals b too, which leaves the caps to answer as one sphere.
    const double k2 = baba - bard * bard;
    bool found = false;
    double best = 1e300;
    // The cylinder between the caps (a ray along the axis never meets it).
    if (k2 > 1e-12 * std::max(baba, 1e-12)) {
        const double k1 = baba * glm::dot(d, oa) - baoa * bard;
        const double k0 = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
        const double h = k1 * k1 - k2 * k0;
        if (h >= 0) {
            const double tc = (-k1 - std::sqrt(h)) / k2;
            // Position along the axis scaled by baba: 0 is the plane through a, baba the one
            // through b.
            const double y = baoa + tc * bard;
            if (tc >= 0 && y > 0 && y < baba) {
                best = tc;
                found = true;
            }
        }
    }
    for (const Vec3d& centre : {a, b}) {
        if (auto cap = SphereEntry(o - centre, d, r); cap && cap->distance < best) {
            best = cap->distance;
            found = true;
        }
    }
    if (!found) return std::nullopt;
    const Vec3d p = o + d * best;
    return Within(ShapeRayHit{best, glm::normalize(p - ClosestOnSegment(p, a, b))}, length);
}

} // namespace vexa::physics3d
