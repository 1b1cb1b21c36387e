/*
 * Holds a body's settings and the motion changes asked of it, and leaves the stepping to
 * Physics3D. Forces, torques and move targets wait in pending fields, while impulses and the
 * velocity setters change the stored velocities at once and raise velocityChanged. OnEnable hands
 * the body to the world, and OnDisable or the destructor takes it out. Room claimed in Awake is
 * returned in OnDestroy.
 */
#include "platform/physics3d/Rigidbody.h"

#include "platform/core/Assert.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

#include <glm/gtc/quaternion.hpp>

namespace vexa {

// Copies settings alone. The copy starts with no world, no claimed room, zero velocities and
// nothing pending, so it can't remove the other body or give back its room.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other), mass(other.mass), drag(other.drag), angularDrag(other.angularDrag),
      useGravity(other.useGravity), isKinematic(other.isKinematic), sleepDelay(other.sleepDelay) {}

Rigidbody::~Rigidbody() {
    if (system) system->RemoveBody(*this);
}

// Switched off or not, a body awake in the scene may join the world at any moment (a ragdoll's
// part at its owner's death): the world keeps room for it from now on.
void Rigidbody::Awake() {
    Physics3D* world = Physics3D::Find(GetEngine());
    if (!world) return; // joins with room found then
    world->TakeRoom(Physics3D::Member::Body);
    roomTaken = true;
}

void Rigidbody::OnEnable() { Physics3D::Install(GetEngine()).AddBody(*this); }

void Rigidbody::OnDisable() {
    if (system) system->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
    if (!roomTaken) return;
    // Cleared first, so a second call can't give the same room back twice.
    roomTaken = false;
    if (Physics3D* world = Physics3D::Find(GetEngine())) world->GiveBackRoom(Physics3D::Member::Body);
}

void Rigidbody::ResolveVelocityFromPoses() const {
    // The flag drops before the world is asked, so reading a velocity during that call doesn't
    // come back here.
    velocityFromPoses = false;
    if (system) system->ResolveKinematicVelocity(const_cast<Rigidbody&>(*this));
}

void Rigidbody::SetVelocity(Vector3 value) {
    if (velocityFromPoses) ResolveVelocityFromPoses(); // keeps the angular part
    velocity = value;
    velocityChanged = true;
    wakeRequested = true;
}

void Rigidbody::SetAngularVelocity(Vector3 value) {
    // Resolved before the assignment; with the flag still set, the next read would derive
    // velocities from the poses after this value was stored.
    if (velocityFromPoses) ResolveVelocityFromPoses();
    angularVelocity = value;
    velocityChanged = true;
    wakeRequested = true;
}

void Rigidbody::AddForce(Vector3 force, ForceMode mode) {
    if (isKinematic) return;
    // A mass of zero or less counts as 1, which keeps the impulse division finite.
    const float massValue = mass > 0 ? mass : 1.0f;
    switch (mode) {
    case ForceMode::Force: pendingForce += force; break;
    // Scaled by mass to share one sum with Force: at mass 2, an acceleration of 3 adds 6.
    case ForceMode::Acceleration: pendingForce += force * massValue; break;
    case ForceMode::Impulse:
        velocity += force / massValue;
        velocityChanged = true;
        break;
    case ForceMode::VelocityChange:
        velocity += force;
        velocityChanged = true;
        break;
    }
    wakeRequested = true;
}

void Rigidbody::AddTorque(Vector3 torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
    case ForceMode::Force: pendingTorque += torque; break;
    // Kept apart from pendingTorque, since turning it into a torque would need the inertia.
    case ForceMode::Acceleration: pendingAngularAcceleration += torque; break;
    case ForceMode::Impulse: ApplyAngularImpulse(torque); break;
    case ForceMode::VelocityChange:
        angularVelocity += torque;
        velocityChanged = true;
        break;
    }
    wakeRequested = true;
}

void Rigidbody::AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode) {
    if (isKinematic) return;
    // The mass-free modes act like a force (impulse) of force x mass at that point.
    const float massValue = mass > 0 ? mass : 1.0f;
    // Converted before the split, so that the torque below comes from a real force or impulse. At
    // mass 2, a velocity change of 3 becomes an impulse of 6, which AddForce divides back to 3.
    // The inner call's mode matches neither test, so it goes one level deep.
    if (mode == ForceMode::Acceleration) return AddForceAtPosition(force * massValue, position, ForceMode::Force);
    if (mode == ForceMode::VelocityChange) return AddForceAtPosition(force * massValue, position, ForceMode::Impulse);
    AddForce(force, mode);
    AddTorque(glm::cross(position - WorldCenterOfMass(), force), mode);
}

void Rigidbody::ApplyAngularImpulse(Vector3 impulse) {
    // The inertia fields must be current before they are read below. Until a world has built them,
    // inverseInertia is zero and the impulse changes nothing.
    if (system) system->EnsureBuilt(*this);
    angularVelocity += InverseInertiaWorld() * impulse;
    velocityChanged = true;
}

glm::mat3 Rigidbody::InverseInertiaWorld() const {
    // Turns the inertia's principal axes into world axes. The product below takes a world vector
    // into those axes, scales it per axis and turns it back; a rotation's transpose is its
    // inverse.
    const glm::mat3 basis = glm::mat3_cast(GetTransform().Rotation() * inertiaRotation);
    const glm::mat3 diagonal(inverseInertia.x, 0, 0, 0, inverseInertia.y, 0, 0, 0, inverseInertia.z);
    return basis * diagonal * glm::transpose(basis);
}

void Rigidbody::MovePosition(Vector3 position) { movePosition = position; }
void Rigidbody::MoveRotation(Quaternion rotation) { moveRotation = rotation; }

Vector3 Rigidbody::Position() const { return GetTransform().Position(); }
Quaternion Rigidbody::Rotation() const { return GetTransform().Rotation(); }

Vector3 Rigidbody::WorldCenterOfMass() const {
    if (system) system->EnsureBuilt(*this);
    const Transform& t = GetTransform();
    return t.Position() + t.Rotation() * localCenterOfMass;
}

void Rigidbody::WakeUp() { wakeRequested = true; }

VEXA_REGISTER_COMPONENT(Rigidbody, VEXA_FIELD(mass), VEXA_FIELD(drag), VEXA_FIELD(angularDrag), VEXA_FIELD(useGravity),
                        VEXA_FIELD(isKinematic), VEXA_FIELD_RANGE(sleepDelay, 0, 2));

} // namespace vexa
