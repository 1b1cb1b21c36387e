#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

#include "platform/physics3d/Physics3D.h"

#include <cstdint>
#include <optional>

namespace vexa {

class Physics3D;
class Rigidbody;

// The shape a 3D body (or the static world) collides with. A collider moves with the nearest
// Rigidbody on its object or above it; without one it is static (it may still be moved by its
// Transform, and the world follows at the next physics step). The object's layer decides what it
// meets (see Physics3D) and which queries see it.
//
// Field changes (centre, sizes, trigger flag, the object's layer and scale) take effect at the next
// physics step or Physics::SyncTransforms().
class Collider : public Component {
public:
    enum class Shape { Box, Sphere, Capsule, Mesh };

    Collider(const Collider& other);
    ~Collider() override;

    // Centre of the shape in the object's local frame (scaled with the object).
    Vector3 center{0, 0, 0};
    // A trigger reports OnTriggerEnter instead of pushing anything.
    bool isTrigger = false;

    Shape ShapeKind() const { return shape; }
    // The body this collider moves with; nullptr when it is static.
    Rigidbody* AttachedRigidbody() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider(Shape kind) : shape(kind) {}

private:
    friend class Physics3D;
    Shape shape;
    Physics3D* system = nullptr; // set while the world holds this collider
    std::uint32_t slot = 0;
    std::optional<Physics3D::Member> room; // as counted in the world's room, from Awake to OnDestroy
};

} // namespace vexa
