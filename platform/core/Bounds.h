/*
 * Stores a box as centre and half-size and converts to and from corner form: growing the box goes
 * through its corners, while the containment test needs one distance per axis.
 */
#pragma once

#include "platform/core/Math.h"

#include <glm/common.hpp>

namespace vexa {

// An axis-aligned box given by its centre and half-size.
struct Bounds {
    Vector3 center{0, 0, 0};
    Vector3 extents{0, 0, 0};

    static Bounds FromMinMax(Vector3 min, Vector3 max) { return {(min + max) * 0.5f, (max - min) * 0.5f}; }
    Vector3 Min() const { return center - extents; }
    Vector3 Max() const { return center + extents; }
    Vector3 Size() const { return extents * 2.0f; }
    // A default box is the single point at the origin, so growing it by (2, 0, 0) gives centre (1,
    // 0, 0) and half-size (1, 0, 0).
    void Encapsulate(Vector3 p) { *this = FromMinMax(glm::min(Min(), p), glm::max(Max(), p)); }
    bool Contains(Vector3 p) const {
        const Vector3 d = glm::abs(p - center);
        return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
    }
    friend bool operator==(const Bounds&, const Bounds&) = default;
};

} // namespace vexa
