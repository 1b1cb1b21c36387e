#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ray.h"
#include "platform/scene/Layers.h"

#include <cstdint>
#include <limits>
#include <vector>

namespace vexa {

class Collider;
class Rigidbody;

// Whether a query sees trigger colliders.
enum class QueryTriggers { Collide, Ignore };

// The first thing a ray met.
struct RaycastHit {
    Vector3 point{0, 0, 0};
    Vector3 normal{0, 0, 0}; // unit, facing the ray
    float distance = 0.0f;   // from the ray's origin, metres
    Collider* collider = nullptr;

    Rigidbody* GetRigidbody() const;
};

// Queries of the running engine's 3D world. They see the world as of the last physics step (plus
// colliders added since); call SyncTransforms() first to see transforms moved since then.
// Masks have a bit per layer (Layers::GetMask). A ray does not report a collider that contains
// its origin.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along `direction` (need not be unit) within `maxDistance`.
    static bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = Layers::kAll, QueryTriggers triggers = QueryTriggers::Collide);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = Layers::kAll, QueryTriggers triggers = QueryTriggers::Collide) {
        return Raycast(ray.origin, ray.direction, hit, maxDistance, layerMask, triggers);
    }
    // Every collider that touches or overlaps the sphere, in creation order.
    static std::vector<Collider*> OverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask = Layers::kAll,
                                                QueryTriggers triggers = QueryTriggers::Collide);
    // Whether any collider touches or overlaps the sphere.
    static bool CheckSphere(Vector3 centre, float radius, std::uint32_t layerMask = Layers::kAll,
                            QueryTriggers triggers = QueryTriggers::Collide);

    static Vector3 Gravity();
    static void SetGravity(Vector3 gravity);
    // The layer collision matrix (symmetric).
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
    // Pushes transforms moved since the last step into the world, for the queries that follow.
    static void SyncTransforms();
};

} // namespace vexa
