/*
 * Keeps a joint in step with the 2D physics world: added on enable, removed on disable or destroy.
 * Setters store their value and report it through JointChanged, which does nothing until the joint
 * has a slot. Rebuild and Refresh differ only in the flag they pass, and derived joints pick the
 * one that suits the setting.
 */
#include "platform/physics2d/Joint2D.h"

#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

#include <cmath>

namespace vexa {

void Joint2D::OnEnable() {
    if (Physics2D* world = Physics2D::WorldOf(*this)) world->AddJoint(*this);
}

void Joint2D::OnDisable() {
    if (slot) slot.world->RemoveJoint(*this);
}

void Joint2D::OnDestroy() {
    if (slot) slot.world->RemoveJoint(*this);
}

void Joint2D::SetConnectedBody(Rigidbody2D* body) {
    connectedBody = body;
    Rebuild();
}

// Looks on the joint's own object only, whereas a collider also finds a body on a parent.
Rigidbody2D* Joint2D::AttachedRigidbody() const { return GetComponent<Rigidbody2D>(); }

void Joint2D::SetAnchor(Vector2 local) {
    anchor = local;
    Rebuild();
}

void Joint2D::SetConnectedAnchor(Vector2 value) {
    connectedAnchor = value;
    Rebuild();
}

void Joint2D::SetAutoConfigureConnectedAnchor(bool value) {
    autoConfigureConnectedAnchor = value;
    Rebuild();
}

void Joint2D::SetEnableCollision(bool value) {
    enableCollision = value;
    Rebuild();
}

// Not a number reads as no limit. (clang-tidy takes the float infinity for a narrowing of itself.)
void Joint2D::SetBreakForce(float newtons) {
    // Only stored, with no JointChanged call, so changing a limit never rebuilds the joint.
    // Negative values are kept as they are.
    breakForce = std::isnan(newtons) ? kUnbreakable : newtons; // NOLINT(bugprone-narrowing-conversions)
}

void Joint2D::SetBreakTorque(float newtonMetres) {
    breakTorque = std::isnan(newtonMetres) ? kUnbreakable : newtonMetres; // NOLINT(bugprone-narrowing-conversions)
}

// Without a slot there is no solved joint to ask, so the force reads as zero.
Vector2 Joint2D::ReactionForce() const { return slot ? slot.world->JointReactionForce(*this) : Vector2{0, 0}; }

float Joint2D::ReactionTorque() const { return slot ? slot.world->JointReactionTorque(*this) : 0.0f; }

// Used where the joint's bodies, anchors or collision setting change.
void Joint2D::Rebuild() {
    if (slot) slot.world->JointChanged(*this, true);
}

void Joint2D::Refresh() {
    if (slot) slot.world->JointChanged(*this, false);
}

VEXA_REGISTER_COMPONENT(Joint2D, VEXA_FIELD(connectedBody), VEXA_FIELD(anchor), VEXA_FIELD(connectedAnchor),
                        VEXA_FIELD(autoConfigureConnectedAnchor), VEXA_FIELD(enableCollision), VEXA_FIELD(breakForce),
                        VEXA_FIELD(breakTorque));

} // namespace vexa
