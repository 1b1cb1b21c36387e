/*
 * Turns a marker's position into a real joint between the things that lie under it. Resolve walks
 * the colliders at that point: the first one's object receives the joint and the second one's body
 * is connected to it. The marker itself holds no joint, so it can be removed afterwards, whatever
 * the result.
 */
#include "game/construction/MyJoint.h"

#include "platform/core/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/FixedJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

namespace {

// The body on the collider's own object; a kinematic one is added where there is none, so that
// fixed scenery can take part in a joint.
Rigidbody2D* BodyOf(SceneObject& object) {
    if (auto* body = object.GetComponent<Rigidbody2D>()) return body;
    auto* body = object.AddComponent<Rigidbody2D>();
    body->SetBodyType(RigidbodyType2D::Kinematic);
    return body;
}

// Anchors are given in the object's own space: for an unturned, unscaled object at (1, 2), a
// marker at (3, 2) becomes (2, 0).
Vector2 LocalPoint(const SceneObject& object, Vector3 world) {
    const Vector3 local = object.GetTransform().InverseTransformPoint(world);
    return {local.x, local.y};
}

} // namespace

bool MyJoint::Resolve() {
    const Vector3 marker = GetTransform().Position();
    Joint2D* joint = nullptr;
    for (Collider2D* c : Physics2D::OverlapPointAll({marker.x, marker.y})) {
        SceneObject& object = c->Object();
        Log::Info(">>>>>> " + object.Name());
        if (!joint) {
            Rigidbody2D* first = BodyOf(object);
            if (type == JointType::Hinge) {
                auto* hinge = first->Object().AddComponent<HingeJoint2D>();
                hinge->SetAnchor(LocalPoint(first->Object(), marker));
                // A speed of 0 means no motor at all, so the hinge turns freely.
                if (motorSpeed != 0) {
                    hinge->SetUseMotor(true);
                    hinge->SetMotor(JointMotor2D{motorSpeed, kMaxMotorTorque});
                }
                joint = hinge;
            } else {
                joint = first->Object().AddComponent<FixedJoint2D>();
            }
            // Stops before a second collider is looked at, which leaves the joint without a
            // connected body; the same happens when only one collider lies here.
            if (toWorld) break;
            continue;
        }
        Log::Info(">> connected body " + object.Name());
        Rigidbody2D* second = BodyOf(object);
        joint->SetConnectedBody(second);
        if (joint->JointKind() == Joint2D::Kind::Hinge) joint->SetConnectedAnchor(LocalPoint(second->Object(), marker));
        // Two bodies complete the joint; further colliders at the point are ignored.
        break;
    }
    // False only when no collider lay under the marker.
    return joint != nullptr;
}

VEXA_REGISTER_ENUM(JointType, Hinge, Fixed);
VEXA_REGISTER_COMPONENT(MyJoint, VEXA_FIELD(type), VEXA_FIELD(toWorld), VEXA_FIELD(motorSpeed));

} // namespace vexa
