/*
 * Ties a collider's life and settings to the 2D physics world. Enabling it adds it to the world
 * found for it, and disabling or destroying it takes it out. Setters store the value first and
 * then notify the world, but only while the slot is set, so a collider outside a world simply
 * keeps the value for later. Geometry questions are answered by Physics2D.
 */
#include "platform/physics2d/Collider2D.h"

#include "platform/core/Assert.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace vexa {

void Collider2D::OnEnable() {
    if (Physics2D* world = Physics2D::WorldOf(*this)) world->AddCollider(*this);
}

void Collider2D::OnDisable() {
    if (slot) slot.world->RemoveCollider(*this);
}

void Collider2D::OnDestroy() {
    if (slot) slot.world->RemoveCollider(*this);
}

void Collider2D::SetTrigger(bool value) {
    // An unchanged value returns early, so the world is not notified for nothing.
    if (isTrigger == value) return;
    isTrigger = value;
    // False says the geometry is the same; ShapeChanged passes true.
    if (slot) slot.world->ColliderChanged(*this, false);
}

void Collider2D::SetDensity(float value) {
    // The test must come before the clamp: std::max(NaN, 0.0f) returns NaN, and infinity would
    // pass as well.
    if (!VEXA_ASSERT(std::isfinite(value), "a 2D collider was given a non-finite material value")) return;
    density = std::max(value, 0.0f);
    if (slot) slot.world->ColliderChanged(*this, false);
}

void Collider2D::SetFriction(float value) {
    if (!VEXA_ASSERT(std::isfinite(value), "a 2D collider was given a non-finite material value")) return;
    friction = std::max(value, 0.0f);
    if (slot) slot.world->ColliderChanged(*this, false);
}

void Collider2D::SetBounciness(float value) {
    if (!VEXA_ASSERT(std::isfinite(value), "a 2D collider was given a non-finite material value")) return;
    // Kept within 0 to 1, so 1.5 is stored as 1.
    bounciness = std::clamp(value, 0.0f, 1.0f);
    if (slot) slot.world->ColliderChanged(*this, false);
}

void Collider2D::SetOffset(Vector2 value) {
    offset = value;
    ShapeChanged();
}

void Collider2D::ShapeChanged() {
    if (slot) slot.world->ColliderChanged(*this, true);
}

Bounds Collider2D::GetBounds() const { return Physics2D::ColliderBounds(*this); }

Rigidbody2D* Collider2D::AttachedRigidbody() const { return GetComponentInParent<Rigidbody2D>(); }

bool Collider2D::OverlapPoint(Vector2 worldPoint) const {
    // A collider outside a world contains no point.
    return slot && slot.world->ColliderContains(*this, worldPoint);
}

ColliderDistance2D Collider2D::Distance(const Collider2D& other) const { return Physics2D::Distance(*this, other); }

VEXA_REGISTER_COMPONENT(Collider2D, VEXA_FIELD(isTrigger), VEXA_FIELD(density), VEXA_FIELD(friction),
                        VEXA_FIELD(bounciness), VEXA_FIELD(offset));

} // namespace vexa
