#include "platform/physics3d/Collider.h"

#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

Collider::Collider(const Collider& other)
    : Component(other), center(other.center), isTrigger(other.isTrigger), shape(other.shape) {}

Collider::~Collider() {
    if (system) system->RemoveCollider(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (shape == Shape::Mesh) return nullptr; // mesh colliders are always static
    return GetComponentInParent<Rigidbody>();
}

void Collider::OnEnable() { Physics3D::Install(GetEngine()).AddCollider(*this); }

void Collider::OnDisable() {
    if (system) system->RemoveCollider(*this);
}

VEXA_REGISTER_COMPONENT(Collider, VEXA_FIELD(center), VEXA_FIELD(isTrigger));

} // namespace vexa
