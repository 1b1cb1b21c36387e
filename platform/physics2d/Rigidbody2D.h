#pragma once

#include "platform/core/Math.h"
#include "platform/physics2d/PhysicsSlot2D.h"
#include "platform/scene/Component.h"

namespace vexa {

enum class RigidbodyType2D { Dynamic, Kinematic, Static };
// Force: spread over one physics step (newtons). Impulse: a change of momentum at once (N·s).
enum class ForceMode2D { Force, Impulse };

// A body in the 2D world. The colliders on its object and on children without a body of their
// own move with it. Angles are degrees, angular speeds degrees per second (counter-clockwise
// positive); lengths metres; mass kilograms. The body writes its pose to the transform after each
// physics step, and picks up a pose the game set on the transform before the next one.
class Rigidbody2D final : public Component {
public:
    static constexpr float kMinMass = 0.0001f;

    RigidbodyType2D BodyType() const { return bodyType; }
    void SetBodyType(RigidbodyType2D value);
    bool IsKinematic() const { return bodyType == RigidbodyType2D::Kinematic; }

    // The mass set on the body; with automatic mass, the colliders' density times their area.
    float Mass() const;
    void SetMass(float kilograms);
    bool UseAutoMass() const { return useAutoMass; }
    void SetUseAutoMass(bool value);

    Vector2 Velocity() const;
    void SetVelocity(Vector2 metresPerSecond);
    float AngularVelocity() const;
    void SetAngularVelocity(float degreesPerSecond);
    float GravityScale() const { return gravityScale; }
    void SetGravityScale(float scale);
    // Linear and angular damping: each step multiplies the speed by 1 / (1 + dt · drag).
    float Drag() const { return drag; }
    void SetDrag(float value);
    float AngularDrag() const { return angularDrag; }
    void SetAngularDrag(float value);
    bool FreezeRotation() const { return freezeRotation; }
    void SetFreezeRotation(bool value);

    // The body's pose; setting it moves the body at once (a teleport) and the transform with it.
    Vector2 Position() const;
    void SetPosition(Vector2 world);
    float Rotation() const;
    void SetRotation(float degrees);
    // Moves the body to the pose during the next physics step, pushing what is in the way.
    void MovePosition(Vector2 world);
    void MoveRotation(float degrees);
    Vector2 WorldCenterOfMass() const;

    void AddForce(Vector2 force, ForceMode2D mode = ForceMode2D::Force);
    void AddForceAtPosition(Vector2 force, Vector2 worldPoint, ForceMode2D mode = ForceMode2D::Force);
    // Newton-metres (Force) or N·m·s (Impulse), counter-clockwise positive.
    void AddTorque(float torque, ForceMode2D mode = ForceMode2D::Force);

    void Sleep();
    void WakeUp();
    bool IsAwake() const;
    bool IsSleeping() const { return !IsAwake(); }
    // A body that is not simulated keeps its state but takes no part in the world.
    bool Simulated() const { return simulated; }
    void SetSimulated(bool value);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class Physics2D;

    RigidbodyType2D bodyType = RigidbodyType2D::Dynamic;
    float mass = 1;
    bool useAutoMass = false;
    Vector2 velocity{0, 0};
    float angularVelocity = 0; // degrees per second
    float gravityScale = 1;
    float drag = 0;
    float angularDrag = 0.05f;
    bool freezeRotation = false;
    bool simulated = true;
    PhysicsSlot2D slot;
    VEXA_REGISTRATION_FRIEND(Rigidbody2D); // reads the fields scene files may set
};

} // namespace vexa
