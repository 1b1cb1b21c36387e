/*
 * Carries a body's settings, motion and pose between the component and the 2D world. OnEnable asks
 * the world to take the body, and slot tells the other methods whether it is attached. Setters for
 * settings and velocities store the field first and then have WriteBody pass on the kind of
 * change, so a value set while unattached is kept. Pose has no field here: it goes to the world's
 * body while attached and to the transform otherwise. Forces, Sleep and WakeUp store nothing and
 * are dropped without a slot.
 */
#include "platform/physics2d/Rigidbody2D.h"

#include "platform/core/Assert.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {
// The turn about z, from -180 to 180 degrees. For a quarter turn about z, z and w are both about
// 0.707, so atan2(1, 0) gives 90.
float TurnDegrees(const Quaternion& q) {
    return std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z)) * kRad2Deg;
}
} // namespace

void Rigidbody2D::OnEnable() {
    if (Physics2D* world = Physics2D::WorldOf(*this)) world->AddBody(*this);
}

void Rigidbody2D::OnDisable() {
    if (slot) slot.world->RemoveBody(*this);
}

void Rigidbody2D::OnDestroy() {
    // Does something only for a body that is still attached when it is destroyed.
    if (slot) slot.world->RemoveBody(*this);
}

void Rigidbody2D::SetBodyType(RigidbodyType2D value) {
    bodyType = value;
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Settings);
}

float Rigidbody2D::Mass() const {
    // Automatic mass is read from the world, so an unattached body reports the stored mass even
    // with useAutoMass on.
    if (useAutoMass && slot) return slot.world->ReadBody(*this).mass;
    return mass;
}

void Rigidbody2D::SetMass(float kilograms) {
    // A NaN or infinite value keeps the old mass; zero and negative values become kMinMass.
    mass = std::isfinite(kilograms) ? std::max(kilograms, kMinMass) : mass;
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Mass);
}

void Rigidbody2D::SetUseAutoMass(bool value) {
    useAutoMass = value;
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Settings);
}

Vector2 Rigidbody2D::Velocity() const { return slot ? slot.world->ReadBody(*this).velocity : velocity; }

void Rigidbody2D::SetVelocity(Vector2 metresPerSecond) {
    // The test comes before the store, so a rejected value leaves both the field and the world's
    // body unchanged.
    if (!VEXA_ASSERT(std::isfinite(metresPerSecond.x) && std::isfinite(metresPerSecond.y),
                     "a 2D body was given a non-finite velocity")) {
        return;
    }
    velocity = metresPerSecond;
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Velocity);
}

float Rigidbody2D::AngularVelocity() const {
    return slot ? slot.world->ReadBody(*this).angularVelocity : angularVelocity;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
    if (!VEXA_ASSERT(std::isfinite(degreesPerSecond), "a 2D body was given a non-finite angular velocity")) return;
    angularVelocity = degreesPerSecond;
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::AngularVelocity);
}

void Rigidbody2D::SetGravityScale(float scale) {
    gravityScale = scale;
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Settings);
}

void Rigidbody2D::SetDrag(float value) {
    // Negative drag would speed the body up: -10 at a step of 0.02 s gives a factor of 1 / 0.8 =
    // 1.25.
    drag = std::max(value, 0.0f);
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Settings);
}

void Rigidbody2D::SetAngularDrag(float value) {
    angularDrag = std::max(value, 0.0f);
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Settings);
}

void Rigidbody2D::SetFreezeRotation(bool value) {
    freezeRotation = value;
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Settings);
}

Vector2 Rigidbody2D::Position() const {
    if (slot) return slot.world->ReadBody(*this).position;
    const Vector3 p = GetTransform().Position();
    return {p.x, p.y};
}

void Rigidbody2D::SetPosition(Vector2 world) {
    if (slot) {
        // The null pointer stands for the angle, which this call does not set; the final false
        // asks for a teleport, where MovePosition passes true.
        slot.world->PoseBody(*this, &world, nullptr, false);
        return;
    }
    Transform& t = GetTransform();
    // Keeps the transform's z, so a move in the plane does not change the object's depth.
    t.SetPosition(Vector3(world, t.Position().z));
}

float Rigidbody2D::Rotation() const {
    if (slot) return slot.world->ReadBody(*this).rotation;
    return TurnDegrees(GetTransform().Rotation());
}

void Rigidbody2D::SetRotation(float degrees) {
    if (slot) {
        slot.world->PoseBody(*this, nullptr, &degrees, false);
        return;
    }
    // Replaces the whole rotation, so a tilt about x or y is lost.
    GetTransform().SetRotation(AngleAxis(degrees, Vector3{0, 0, 1}));
}

void Rigidbody2D::MovePosition(Vector2 world) {
    // Without a world body there is no step to move during, so the pose is set at once.
    if (slot) slot.world->PoseBody(*this, &world, nullptr, true);
    else SetPosition(world);
}

void Rigidbody2D::MoveRotation(float degrees) {
    if (slot) slot.world->PoseBody(*this, nullptr, &degrees, true);
    else SetRotation(degrees);
}

Vector2 Rigidbody2D::WorldCenterOfMass() const { return slot ? slot.world->ReadBody(*this).worldCenter : Position(); }

void Rigidbody2D::AddForce(Vector2 force, ForceMode2D mode) {
    if (slot) slot.world->PushBody(*this, force, nullptr, 0, mode);
}

void Rigidbody2D::AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode) {
    if (slot) slot.world->PushBody(*this, force, &worldPoint, 0, mode);
}

void Rigidbody2D::AddTorque(float torque, ForceMode2D mode) {
    if (slot) slot.world->PushBody(*this, Vector2{0, 0}, nullptr, torque, mode);
}

void Rigidbody2D::Sleep() {
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Sleep);
}

void Rigidbody2D::WakeUp() {
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::WakeUp);
}

// An unattached body counts as not awake, so IsSleeping is true for it.
bool Rigidbody2D::IsAwake() const { return slot && slot.world->ReadBody(*this).awake; }

void Rigidbody2D::SetSimulated(bool value) {
    simulated = value;
    if (slot) slot.world->WriteBody(*this, Physics2D::BodyWrite::Settings);
}

VEXA_REGISTER_ENUM(RigidbodyType2D, Dynamic, Kinematic, Static);

// The slot is left out, so scene data sets a body's properties but not its attachment.
VEXA_REGISTER_COMPONENT(Rigidbody2D, VEXA_FIELD(bodyType), VEXA_FIELD(mass), VEXA_FIELD(useAutoMass),
                        VEXA_FIELD(velocity), VEXA_FIELD(angularVelocity), VEXA_FIELD(gravityScale), VEXA_FIELD(drag),
                        VEXA_FIELD(angularDrag), VEXA_FIELD(freezeRotation), VEXA_FIELD(simulated));

} // namespace vexa
