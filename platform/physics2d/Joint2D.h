#pragma once

#include "platform/core/Math.h"
#include "platform/physics2d/PhysicsSlot2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <limits>

namespace vexa {

// A constraint between the Rigidbody2D on its own object and `connectedBody`, or the world when
// that is empty. `anchor` is in the object's local space; `connectedAnchor` in the connected
// body's local space, or world space when joined to the world. With the automatic connected
// anchor the connected anchor is placed where the anchor is when the joint is made.
// A joint pulled harder than its break force (or twisted harder than its break torque) breaks:
// listeners on its object hear of it (JointBreakListener2D) and the joint is destroyed.
class Joint2D : public Component {
public:
    enum class Kind { Hinge, Fixed, Target };
    static constexpr float kUnbreakable = std::numeric_limits<float>::infinity();

    Kind JointKind() const { return kind; }

    Rigidbody2D* ConnectedBody() const { return connectedBody.Get(); }
    void SetConnectedBody(Rigidbody2D* body);
    // The body on the joint's own object.
    Rigidbody2D* AttachedRigidbody() const;

    Vector2 Anchor() const { return anchor; }
    void SetAnchor(Vector2 local);
    Vector2 ConnectedAnchor() const { return connectedAnchor; }
    void SetConnectedAnchor(Vector2 value);
    bool AutoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor; }
    void SetAutoConfigureConnectedAnchor(bool value);
    // Whether the two joined bodies still collide with each other.
    bool EnableCollision() const { return enableCollision; }
    void SetEnableCollision(bool value);

    float BreakForce() const { return breakForce; }
    void SetBreakForce(float newtons);
    float BreakTorque() const { return breakTorque; }
    void SetBreakTorque(float newtonMetres);
    // What the joint applied to its own body during the last physics step (N, N·m).
    Vector2 ReactionForce() const;
    float ReactionTorque() const;
    bool IsBroken() const { return broken; }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    explicit Joint2D(Kind jointKind) : kind(jointKind) {}
    Joint2D(const Joint2D&) = default;
    // A setting that needs a new constraint changed: it is rebuilt before the next step.
    void Rebuild();
    // A setting the live constraint can take changed.
    void Refresh();
    const PhysicsSlot2D& Slot() const { return slot; }

private:
    friend class Physics2D;

    Kind kind;
    Ref<Rigidbody2D> connectedBody;
    Vector2 anchor{0, 0};
    Vector2 connectedAnchor{0, 0};
    bool autoConfigureConnectedAnchor = true;
    bool enableCollision = false;
    float breakForce = kUnbreakable;
    float breakTorque = kUnbreakable;
    bool broken = false;
    PhysicsSlot2D slot;
    VEXA_REGISTRATION_FRIEND(Joint2D); // reads the fields scene files may set
};

} // namespace vexa
