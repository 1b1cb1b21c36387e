/*
 * Measures the signed gap between two shapes, each a circle or a polygon, with a point on each and
 * a normal. Separate first asks b2Distance about the bare cores, where a circle is just its
 * centre, and subtracts the circle radii afterwards. When the cores themselves meet, b2Distance
 * gives no usable direction, so the polygon faces are tested through WorldVertices and
 * FaceSeparation.
 */
#include "platform/physics2d/Physics2DSeparation.h"

#include <box2d/b2_distance.h>

#include <algorithm>
#include <cmath>

namespace vexa::physics2d {

namespace {

// Below this gap the two closest points are too near each other to give a reliable normal.
constexpr float kApartEpsilon = 1e-6f;

float ShapeRadius(const b2Shape& shape) { return shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f; }

// Deepest axis of a polygon against a point cloud: max over the polygon's faces of the least
// distance of the cloud in front of that face.
float FaceSeparation(const b2PolygonShape& poly, const b2Transform& xf, const b2Vec2* cloud, int count, b2Vec2& axis,
                     b2Vec2& deepest) {
    float best = -b2_maxFloat;
    for (int i = 0; i < poly.m_count; ++i) {
        const b2Vec2 n = b2Mul(xf.q, poly.m_normals[i]);
        const b2Vec2 v = b2Mul(xf, poly.m_vertices[i]);
        float least = b2_maxFloat;
        b2Vec2 at = cloud[0];
        for (int k = 0; k < count; ++k) {
            const float s = b2Dot(n, cloud[k] - v);
            if (s < least) {
                least = s;
                at = cloud[k];
            }
        }
        if (least > best) {
            best = least;
            axis = n;
            deepest = at;
        }
    }
    return best;
}

void WorldVertices(const b2Shape& shape, const b2Transform& xf, b2Vec2* out, int& count) {
    if (shape.GetType() == b2Shape::e_circle) {
        out[0] = b2Mul(xf, static_cast<const b2CircleShape&>(shape).m_p);
        count = 1;
        return;
    }
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    for (int i = 0; i < poly.m_count; ++i) out[i] = b2Mul(xf, poly.m_vertices[i]);
    count = poly.m_count;
}

} // namespace

Separation Separate(const b2Shape& a, int childA, const b2Transform& xfA, const b2Shape& b, int childB,
                    const b2Transform& xfB) {
    b2DistanceInput input;
    input.proxyA.Set(&a, childA);
    input.proxyB.Set(&b, childB);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = false;
    b2SimplexCache cache;
    // A zero count makes b2Distance start fresh instead of reading the unset cache.
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    const float ra = ShapeRadius(a);
    const float rb = ShapeRadius(b);
    Separation s;
    if (output.distance > kApartEpsilon) {
        s.normal = output.pointB - output.pointA;
        s.normal.Normalize();
        // The radii can turn this negative: cores 0.5 apart with one circle of radius 1 give -0.5,
        // an overlap.
        s.distance = output.distance - ra - rb;
        s.pointA = output.pointA + ra * s.normal;
        s.pointB = output.pointB - rb * s.normal;
        return s;
    }
    // The cores overlap: the depth is the shallowest way out over every face of both.
    b2Vec2 va[b2_maxPolygonVertices];
    b2Vec2 vb[b2_maxPolygonVertices];
    int na = 0;
    int nb = 0;
    WorldVertices(a, xfA, va, na);
    WorldVertices(b, xfB, vb, nb);
    float best = -b2_maxFloat;
    if (a.GetType() == b2Shape::e_polygon) {
        b2Vec2 axis, deepest;
        const float d = FaceSeparation(static_cast<const b2PolygonShape&>(a), xfA, vb, nb, axis, deepest);
        if (d > best) {
            best = d;
            s.normal = axis;
            s.pointB = deepest - rb * axis;
            s.pointA = deepest - d * axis;
        }
    }
    if (b.GetType() == b2Shape::e_polygon) {
        b2Vec2 axis, deepest;
        const float d = FaceSeparation(static_cast<const b2PolygonShape&>(b), xfB, va, na, axis, deepest);
        if (d > best) {
            best = d;
            // The axis points out of B, so it is flipped to keep the normal running from A to B.
            s.normal = -axis;
            s.pointA = deepest + ra * axis;
            s.pointB = deepest - d * axis;
        }
    }
    if (best == -b2_maxFloat) best = 0; // two circles on the same centre
    s.distance = best - ra - rb;
    return s;
}

} // namespace vexa::physics2d
