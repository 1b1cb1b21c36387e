/*
 * Ties a joint's stay in the simulation to its component's life: enabling hands it to the engine's
 * world, while disabling or destroying takes it out, with `system` showing whether a world holds
 * it.
 */
#include "platform/physics3d/Joint.h"

#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/scene/FieldInfo.h"

namespace vexa {

// `system` and `slot` keep their defaults, so a copy belongs to no world until it is enabled
// itself.
Joint::Joint(const Joint& other)
    : Component(other), connectedBody(other.connectedBody), anchor(other.anchor), axis(other.axis),
      autoConfigureConnectedAnchor(other.autoConfigureConnectedAnchor), connectedAnchor(other.connectedAnchor),
      kind(other.kind) {}

Joint::~Joint() {
    if (system) system->RemoveJoint(*this);
}

bool Joint::IsActive() const { return system && system->JointActive(*this); }

void Joint::OnEnable() { Physics3D::Install(GetEngine()).AddJoint(*this); }

void Joint::OnDisable() {
    if (system) system->RemoveJoint(*this);
}

VEXA_REGISTER_COMPONENT(Joint, VEXA_FIELD(connectedBody), VEXA_FIELD(anchor), VEXA_FIELD(axis),
                        VEXA_FIELD(autoConfigureConnectedAnchor), VEXA_FIELD(connectedAnchor));

} // namespace vexa
