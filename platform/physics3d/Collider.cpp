#include "platform/physics3d/Collider.h"

#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

// `system` and `slot` are not copied: a copy belongs to no world until it is enabled itself.
Collider::Collider(const Collider& other)
    : Component(other), center(other.center), isTrigger(other.isTrigger), shape(other.shape) {}

Collider::~Collider() {
    if (system) system->RemoveCollider(*this);
}

Rigidbody* Collider::AttachedRigidbody() const {
    if (shape == Shape::Mesh) return nullptr; // mesh colliders are always static
    return GetComponentInParent<Rigidbody>();
}

// As a body's: the world keeps room for every collider awake in the scene, switched off or not.
void Collider::Awake() {
    Physics3D* world = Physics3D::Find(GetEngine());
    if (!world) return; // joins with room found then
    const bool alone = isTrigger || shape == Shape::Mesh || !GetComponentInParent<Rigidbody>();
    room = alone ? Physics3D::Member::LoneCollider : Physics3D::Member::Collider;
    world->TakeRoom(*room);
}

void Collider::OnEnable() { Physics3D::Install(GetEngine()).AddCollider(*this); }

void Collider::OnDisable() {
    if (system) system->RemoveCollider(*this);
}

void Collider::OnDestroy() {
    if (!room) return;
    if (Physics3D* world = Physics3D::Find(GetEngine())) world->GiveBackRoom(*room);
    room.reset();
}

VEXA_REGISTER_COMPONENT(Collider, VEXA_FIELD(center), VEXA_FIELD(isTrigger));

} // namespace vexa
