#pragma once

// Signed distance between two convex shapes of the library, private to this module: the queries
// use it for circle overlaps and collider distances.

#include <box2d/box2d.h>

namespace vexa::physics2d {

// Signed distance between two convex shapes' cores (polygon skins left out, circle radii in).
struct Separation {
    float distance = 0;
    b2Vec2 pointA{0, 0};
    b2Vec2 pointB{0, 0};
    b2Vec2 normal{0, 1}; // from A towards B
};

// Negative when the shapes overlap: the depth of the shallowest way out.
Separation Separate(const b2Shape& a, int childA, const b2Transform& xfA, const b2Shape& b, int childB,
                    const b2Transform& xfB);

} // namespace vexa::physics2d
