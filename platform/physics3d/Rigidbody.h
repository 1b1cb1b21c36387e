#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <glm/mat3x3.hpp>
#include <optional>

namespace vexa {

class Physics3D;

// How AddForce and AddTorque act.
enum class ForceMode {
    Force,          // newtons (newton-metres), spread over the next physics step
    Acceleration,   // like Force, but mass does not matter
    Impulse,        // newton-seconds, at once
    VelocityChange, // like Impulse, but mass does not matter
};

// Makes its object a simulated 3D body. The colliders on the object and on its children (down to
// the next Rigidbody) form its shape. A dynamic body moves under gravity, forces and contacts and
// writes its pose to the Transform after each physics step; a kinematic body follows its Transform
// (or MovePosition) and pushes dynamic bodies without being pushed.
//
// Velocities read back as they were after the last step, plus any change made since (SetVelocity,
// impulses). Forces act in the next physics step only. Switching `isKinematic` at run time takes
// effect at the next step; a body that becomes dynamic starts at rest unless a velocity is set.
class Rigidbody final : public Component {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass = 1.0f;         // kilograms, > 0
    float drag = 0.0f;         // per second: each step v *= 1 / (1 + dt * drag)
    float angularDrag = 0.05f; // the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;
    // Seconds a dynamic body must stay slower than 0.8 m/s and 1 rad/s before it may sleep; it
    // sleeps once everything it touches or is joined to may sleep too. At most the world's own 2 s:
    // settled debris (a dead figure) can stop costing sooner.
    float sleepDelay = 2.0f;

    // Metres per second, world axes.
    Vector3 Velocity() const {
        if (velocityFromPoses) ResolveVelocityFromPoses();
        return velocity;
    }
    void SetVelocity(Vector3 value);
    // Radians per second about world axes.
    Vector3 AngularVelocity() const {
        if (velocityFromPoses) ResolveVelocityFromPoses();
        return angularVelocity;
    }
    void SetAngularVelocity(Vector3 value);

    // Dynamic bodies only; kinematic ones ignore forces.
    void AddForce(Vector3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vector3 torque, ForceMode mode = ForceMode::Force);
    // A force at a world point: the force plus the torque (point - centre of mass) x force.
    void AddForceAtPosition(Vector3 force, Vector3 position, ForceMode mode = ForceMode::Force);

    // Moves the body to a world pose at the next physics step. A kinematic body sweeps there and
    // pushes what is in the way; a dynamic one is placed there.
    void MovePosition(Vector3 position);
    void MoveRotation(Quaternion rotation);
    // The body's pose: its object's world pose.
    Vector3 Position() const;
    Quaternion Rotation() const;
    // The centre of mass in world coordinates (the shapes' centroid weighted by volume).
    Vector3 WorldCenterOfMass() const;

    bool IsSleeping() const { return sleeping; }
    void WakeUp();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics3D;
    bool IsDynamic() const { return !isKinematic && system; }
    // Inverse inertia about world axes at the object's present rotation.
    glm::mat3 InverseInertiaWorld() const;
    void ApplyAngularImpulse(Vector3 impulse);
    // A kinematic body that the world keeps asleep derives its velocities from its last two poses
    // only when someone asks.
    void ResolveVelocityFromPoses() const;

    Physics3D* system = nullptr; // set while the world holds this body
    std::uint32_t slot = 0;
    bool roomTaken = false; // counted in the world's room from Awake to OnDestroy

    Vector3 velocity{0, 0, 0};
    Vector3 angularVelocity{0, 0, 0};
    bool velocityChanged = false;
    mutable bool velocityFromPoses = false;
    bool wakeRequested = false;
    bool sleeping = false;
    Vector3 pendingForce{0, 0, 0};
    Vector3 pendingTorque{0, 0, 0};
    Vector3 pendingAngularAcceleration{0, 0, 0};
    std::optional<Vector3> movePosition;
    std::optional<Quaternion> moveRotation;

    // Mass properties, as the world last built them (in the object's frame).
    Vector3 localCenterOfMass{0, 0, 0};
    Quaternion inertiaRotation{1, 0, 0, 0};
    Vector3 inverseInertia{0, 0, 0};
    float inverseMass = 0.0f;
};

} // namespace vexa
