#include "platform/core/Assert.h"
#include "platform/physics3d/ConeTwistJoint.h"
#include "platform/physics3d/HingeJoint.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/scene/SceneObject.h"

#include <new>

namespace vexa {

using namespace physics3d;

namespace {

// A right-handed frame whose first axis is `main` (the second made square to it): the columns of
// the returned basis are the frame's axes.
btMatrix3x3 FrameBasis(Vector3 main, Vector3 second) {
    btVector3 x = ToBt(main);
    if (x.length2() < 1.0e-12f) x = btVector3(1, 0, 0);
    x.normalize();
    btVector3 z = ToBt(second);
    z -= x * x.dot(z);
    if (z.length2() < 1.0e-12f) {
        btVector3 y;
        btPlaneSpace1(x, y, z);
    }
    z.normalize();
    const btVector3 y = z.cross(x);
    return {x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z()};
}

btTransform ObjectPose(const Transform& t) { return Pose(t.Position(), t.Rotation()); }

constexpr int kJointSolverIterations = 40;

float Radians(float degrees) { return degrees * SIMD_PI / 180.0f; }

} // namespace

void Physics3D::World::AddJoint(Physics3D& system, Joint& joint) {
    if (joint.system == &system) return;
    VEXA_ASSERT(!joint.system, "a joint belongs to one world");
    std::uint32_t index;
    if (!freeJoints.empty()) {
        index = freeJoints.back();
        freeJoints.pop_back();
    } else {
        index = static_cast<std::uint32_t>(joints.size());
        joints.emplace_back();
    }
    // A slot keeps its record, and the room for its constraint, from one joint to the next.
    if (!joints[index]) joints[index] = std::make_unique<JointRec>();
    joints[index]->joint = &joint;
    joint.system = &system;
    joint.slot = index;
    ++liveJoints;
    jointsStale = true;
}

void Physics3D::World::RemoveJointRec(std::uint32_t index) {
    JointRec& rec = *joints[index];
    DropConstraint(rec);
    rec.joint->system = nullptr;
    rec.joint = nullptr;
    freeJoints.push_back(index);
    --liveJoints;
}

std::uint32_t Physics3D::World::JointBody(const Rigidbody* body) const {
    if (!body || !body->system || Gone(*body)) return kNone;
    if (!objects.IsLive(body->slot)) return kNone;
    const ObjectRec& o = objects[body->slot];
    if (o.body != body || !o.inWorld || !btRigidBody::upcast(o.object.get())) return kNone;
    return body->slot;
}

void Physics3D::World::UpdateJoints() {
    jointsStale = false;
    for (const auto& slot : joints) {
        if (!slot || !slot->joint) continue;
        JointRec& rec = *slot;
        const Joint& joint = *rec.joint;
        const std::uint32_t a = JointBody(joint.GetComponent<Rigidbody>());
        // A connected body that has gone reads as none; the joint must not then hold to the world.
        const bool toWorld = joint.connectedBody.HandleId() == ObjectId{};
        const std::uint32_t b = JointBody(joint.connectedBody.Get());
        bool wanted = !Gone(joint) && a != kNone && (toWorld || b != kNone) && a != b;
        // Two bodies that nothing moves need nothing to hold them together.
        if (wanted) wanted = objects[a].kind == Kind::Dynamic || (b != kNone && objects[b].kind == Kind::Dynamic);
        if (rec.constraint && (!wanted || rec.bodyA != a || rec.bodyB != b)) DropConstraint(rec);
        if (wanted && !rec.constraint) BuildConstraint(rec, a, b);
    }
}

bool Physics3D::World::BuildConstraint(JointRec& rec, std::uint32_t a, std::uint32_t b) {
    const Joint& joint = *rec.joint;
    ObjectRec& oa = objects[a];
    auto& bodyA = *static_cast<btRigidBody*>(oa.object.get());
    const Transform& ta = joint.GetTransform();

    // The joint's frame in this object's space, then in the world, both as Bullet bodies see them
    // (their frames sit at the centre of mass: the object's pose times its offset).
    btMatrix3x3 basis;
    if (joint.JointKind() == Joint::Kind::Hinge) {
        // Bullet's hinge turns about its frame's third axis.
        const btMatrix3x3 frame = FrameBasis(joint.axis, {0, 0, 0});
        basis = btMatrix3x3(frame[0][1], frame[0][2], frame[0][0], frame[1][1], frame[1][2], frame[1][0], frame[2][1],
                            frame[2][2], frame[2][0]);
    } else {
        basis = FrameBasis(joint.axis, static_cast<const ConeTwistJoint&>(joint).swingAxis);
    }
    const btTransform inObject(basis, ToBt(ta.LossyScale() * joint.anchor));
    const btTransform inWorld = ObjectPose(ta) * inObject;
    const btTransform frameA = oa.offsetInverse * inObject;

    btRigidBody* bodyB = &btTypedConstraint::getFixedBody();
    btTransform frameB = inWorld;
    if (b != kNone) {
        ObjectRec& ob = objects[b];
        bodyB = static_cast<btRigidBody*>(ob.object.get());
        const Transform& tb = ob.body->GetTransform();
        frameB = ob.offsetInverse * ObjectPose(tb).inverse() * inWorld;
        if (!joint.autoConfigureConnectedAnchor) {
            frameB.setOrigin(ob.offsetInverse * ToBt(tb.LossyScale() * joint.connectedAnchor));
        }
    } else if (!joint.autoConfigureConnectedAnchor) {
        frameB.setOrigin(ToBt(joint.connectedAnchor)); // a point of the world
    }

    if (joint.JointKind() == Joint::Kind::Hinge) {
        const auto& h = static_cast<const HingeJoint&>(joint);
        auto* hinge = new (rec.storage.data()) btHingeConstraint(bodyA, *bodyB, frameA, frameB);
        if (h.useLimits) {
            const float low = Radians(std::clamp(std::min(h.minAngle, h.maxAngle), -180.0f, 180.0f));
            const float high = Radians(std::clamp(std::max(h.minAngle, h.maxAngle), -180.0f, 180.0f));
            hinge->setLimit(low, high);
        }
        rec.constraint = hinge;
    } else {
        const auto& c = static_cast<const ConeTwistJoint&>(joint);
        auto* cone = new (rec.storage.data()) btConeTwistConstraint(bodyA, *bodyB, frameA, frameB);
        cone->setLimit(Radians(std::clamp(c.swingSpan1, 0.0f, 180.0f)), Radians(std::clamp(c.swingSpan2, 0.0f, 180.0f)),
                       Radians(std::clamp(c.twistSpan, 0.0f, 180.0f)));
        rec.constraint = cone;
    }
    // A chain of joined bodies (a ragdoll) needs more passes than a pile of boxes to hold together
    // under a blow. Only the joints' rows get the extra passes (contacts keep the world's), and the
    // world's solver stops them once the joints have settled, so a figure lying still costs a few.
    rec.constraint->setOverrideNumSolverIterations(kJointSolverIterations);
    rec.bodyA = a;
    rec.bodyB = b;
    // Joined parts overlap at the joint; they must not push each other apart.
    dynamics->addConstraint(rec.constraint, true);
    bodyA.activate();
    if (b != kNone) bodyB->activate();
    ++jointsInWorld;
    return true;
}

void Physics3D::World::DropConstraint(JointRec& rec) {
    if (!rec.constraint) return;
    dynamics->removeConstraint(rec.constraint);
    rec.constraint->~btTypedConstraint();
    rec.constraint = nullptr;
    rec.bodyA = rec.bodyB = kNone;
    --jointsInWorld;
    jointsStale = true; // it may come back with a rebuilt body
}

void Physics3D::World::DropJointsOf(std::uint32_t object) {
    for (const auto& slot : joints) {
        if (slot && slot->constraint && (slot->bodyA == object || slot->bodyB == object)) DropConstraint(*slot);
    }
}

void Physics3D::World::ForgetJoints() {
    for (const auto& slot : joints) {
        if (!slot) continue;
        DropConstraint(*slot);
        if (slot->joint) slot->joint->system = nullptr;
    }
}

void Physics3D::AddJoint(Joint& joint) { world->AddJoint(*this, joint); }

void Physics3D::RemoveJoint(Joint& joint) {
    if (joint.system != this) return;
    world->RemoveJointRec(joint.slot);
}

bool Physics3D::JointActive(const Joint& joint) const {
    return joint.system == this && world->joints[joint.slot]->constraint != nullptr;
}

std::size_t Physics3D::WorldJointCount() const {
    return static_cast<std::size_t>(world->dynamics->getNumConstraints());
}

} // namespace vexa
