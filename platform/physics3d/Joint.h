#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <cstdint>

namespace vexa {

class Physics3D;
class Rigidbody;

// Holds the Rigidbody on its own object to `connectedBody` (or, with none, to a fixed point in the
// world) at an anchor. The joint's frame sits at `anchor` in its object's local space, its main
// axis along `axis`; HingeJoint and ConeTwistJoint say what turns about it.
//
// A joint acts only while both bodies are in the world and at least one of them is dynamic: two
// kinematic bodies cost the simulation nothing for their joint. It enters the world at the step
// after that becomes true (a ragdoll's parts switched to dynamic), and leaves it when either body
// goes, is disabled or is rebuilt (it comes back with the rebuilt body). The limits count from the
// pose the two bodies have when the joint enters the world.
class Joint : public Component {
public:
    Joint(const Joint& other);
    ~Joint() override;

    Ref<Rigidbody> connectedBody; // none: the joint holds its body to the world
    Vector3 anchor{0, 0, 0};      // in this object's local space (scaled with it)
    Vector3 axis{1, 0, 0};        // in this object's local space
    bool autoConfigureConnectedAnchor = true;
    Vector3 connectedAnchor{0, 0, 0}; // in the connected body's local space, when not worked out

    // The joint is in the simulation now.
    bool IsActive() const;

    void OnEnable() override;
    void OnDisable() override;

    enum class Kind : std::uint8_t { Hinge, ConeTwist };
    Kind JointKind() const { return kind; }

protected:
    explicit Joint(Kind k) : kind(k) {}

private:
    friend class Physics3D;
    Kind kind;
    Physics3D* system = nullptr; // set while the world holds this joint
    std::uint32_t slot = 0;
};

} // namespace vexa
