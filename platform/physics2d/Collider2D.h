#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"
#include "platform/physics2d/ColliderDistance2D.h"
#include "platform/physics2d/PhysicsSlot2D.h"
#include "platform/scene/Component.h"

namespace vexa {

class Rigidbody2D;

// The shape of a scene object in the 2D world. It moves with the nearest Rigidbody2D on its object
// or above it; with none it is static where its object stands. The object's layer decides what it
// meets; its transform's scale scales the shape. Disabling the collider takes it out of the world.
class Collider2D : public Component {
public:
    enum class Kind { Box, Circle, Polygon };

    Kind ShapeKind() const { return kind; }

    // A trigger reports overlaps (OnTrigger…2D) and is passed through.
    bool IsTrigger() const { return isTrigger; }
    void SetTrigger(bool value);
    // Kilograms per square metre; used only by bodies with automatic mass.
    float Density() const { return density; }
    void SetDensity(float value);
    float Friction() const { return friction; }
    void SetFriction(float value);
    // Restitution: 0 stops dead, 1 bounces back at full speed.
    float Bounciness() const { return bounciness; }
    void SetBounciness(float value);
    // Shifts the shape in the object's local space (before scale).
    Vector2 Offset() const { return offset; }
    void SetOffset(Vector2 value);

    // The world-space box around the shape (z: the object's depth, zero extent).
    Bounds GetBounds() const;
    // The body this collider moves with; null when it is static.
    Rigidbody2D* AttachedRigidbody() const;
    // Whether the world point is inside the shape (edges count as inside).
    bool OverlapPoint(Vector2 worldPoint) const;
    // Separation to another collider (negative while they overlap).
    ColliderDistance2D Distance(const Collider2D& other) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Collider2D(Kind shapeKind) : kind(shapeKind) {}
    Collider2D(const Collider2D&) = default;
    // The derived shape changed: the world rebuilds it before its next use.
    void ShapeChanged();

private:
    friend class Physics2D;

    Kind kind;
    bool isTrigger = false;
    float density = 1;
    float friction = 0.4f;
    float bounciness = 0;
    Vector2 offset{0, 0};
    PhysicsSlot2D slot;
    VEXA_REGISTRATION_FRIEND(Collider2D); // reads the fields scene files may set
};

} // namespace vexa
