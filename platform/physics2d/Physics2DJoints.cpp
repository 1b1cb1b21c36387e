/*
 * Makes, updates and removes the library's constraints for joint components. AddJoint only
 * reserves a record; BuildJoint creates the constraint once the bodies are in the world, and
 * JointChanged either marks the record dirty for another build or passes new settings to the live
 * constraint. CheckBreaks reads the reactions of the step just taken, drops overloaded constraints
 * and queues their ids for Dispatch. A record can be without a constraint, and force, torque,
 * angle and speed then read as zero.
 */
#include "platform/physics2d/Physics2DWorld.h"

#include "platform/core/Log.h"
#include "platform/physics2d/FixedJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/physics2d/TargetJoint2D.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace vexa {

using namespace physics2d;

namespace {

// The library asserts lower <= upper; a non-finite end counts as zero.
std::pair<float, float> LimitsInRadians(const JointAngleLimits2D& limits) {
    const float a = std::isfinite(limits.min) ? limits.min : 0.0f;
    const float b = std::isfinite(limits.max) ? limits.max : 0.0f;
    // Ends given the wrong way round are put in order: min 30 and max -10 become about -0.175 and
    // 0.524 radians.
    return {std::min(a, b) * kDeg2Rad, std::max(a, b) * kDeg2Rad};
}

} // namespace

// The library calls this when a destroyed body takes its joints along. It frees the joint itself,
// so the pointer is only forgotten here. User data is the record index plus one: 1 leads to
// joints[0], 0 means no record.
void Physics2D::Impl::SayGoodbye(b2Joint* joint) {
    const auto p = joint->GetUserData().pointer;
    if (!p) return;
    JointRec& rec = joints[static_cast<std::uint32_t>(p - 1)];
    rec.joint = nullptr;
    rec.dirty = true;
}

void Physics2D::Impl::DestroyJoint(JointRec& rec) {
    if (rec.joint) world.DestroyJoint(rec.joint);
    rec.joint = nullptr;
}

// `dirty` tells whether a return is final: it stays set while a body is not in the world yet, so
// the build can be tried again, and is cleared where trying again would not help. The old
// constraint goes first, so an early return leaves none.
void Physics2D::Impl::BuildJoint(JointRec& rec, std::uint32_t index) {
    DestroyJoint(rec);
    Joint2D& j = *rec.component;
    // The component of a broken joint lives on until Dispatch destroys it; without this test a
    // rebuild would bring the constraint back.
    if (j.broken) {
        rec.dirty = false;
        return;
    }
    Rigidbody2D* own = j.GetComponent<Rigidbody2D>();
    if (!own) {
        rec.dirty = false;
        if (!rec.warned) Log::Error("joint on " + Describe(j) + " needs a Rigidbody2D on the same object");
        rec.warned = true;
        return;
    }
    if (!own->slot) return; // joins once its body is in the world
    if (j.kind == Joint2D::Kind::Target) {
        BuildTargetJoint(rec, static_cast<const TargetJoint2D&>(j), *own, index);
        return;
    }
    Rigidbody2D* other = j.connectedBody.Get();
    if (j.connectedBody.HandleId() && !other) {
        // The connected body was destroyed: the joint holds nothing rather than the world.
        rec.dirty = false;
        return;
    }
    if (other && !other->slot) return;
    if (other == own) {
        rec.dirty = false;
        if (!rec.warned) Log::Error("joint on " + Describe(j) + " is connected to its own body");
        rec.warned = true;
        return;
    }
    rec.dirty = false;
    b2Body* a = Rec(*own).body;
    b2Body* b = other ? Rec(*other).body : ground;
    const Vector3 ownScale = own->GetTransform().LossyScale();
    // Library bodies have no scale, so the anchor is multiplied by the object's: (0.5, 0) at scale
    // 2 becomes (1, 0).
    const b2Vec2 localA(j.anchor.x * ownScale.x, j.anchor.y * ownScale.y);
    b2Vec2 localB;
    if (other) {
        const Vector3 otherScale = other->GetTransform().LossyScale();
        if (j.autoConfigureConnectedAnchor) {
            localB = b->GetLocalPoint(a->GetWorldPoint(localA));
            // Divided by the scale so that the multiplication in the manual branch gives the same
            // point back: 3 at scale 2 is stored as 1.5. A zero scale stores 0 instead of dividing
            // by it.
            j.connectedAnchor = Vector2(otherScale.x != 0 ? localB.x / otherScale.x : 0,
                                        otherScale.y != 0 ? localB.y / otherScale.y : 0);
        } else {
            localB = b2Vec2(j.connectedAnchor.x * otherScale.x, j.connectedAnchor.y * otherScale.y);
        }
    } else {
        if (j.autoConfigureConnectedAnchor) j.connectedAnchor = FromB2(a->GetWorldPoint(localA));
        // A world point serves as a ground-local one, which holds only while the ground body lies
        // unturned at the origin.
        localB = ToB2(j.connectedAnchor);
    }
    // Makes the present pose the zero of the joint's angle: with a at 10 and b at 40 degrees the
    // reference is 30, and 40 - 10 - 30 = 0. A rebuild therefore moves the zero that hinge limits
    // count from.
    const float referenceAngle = b->GetAngle() - a->GetAngle();
    if (j.kind == Joint2D::Kind::Hinge) {
        const auto& h = static_cast<const HingeJoint2D&>(j);
        b2RevoluteJointDef def;
        def.bodyA = a;
        def.bodyB = b;
        def.localAnchorA = localA;
        def.localAnchorB = localB;
        def.referenceAngle = referenceAngle;
        def.enableLimit = h.useLimits;
        const auto [lower, upper] = LimitsInRadians(h.limits);
        def.lowerAngle = lower;
        def.upperAngle = upper;
        def.enableMotor = h.useMotor;
        def.motorSpeed = h.motor.motorSpeed * kDeg2Rad;
        def.maxMotorTorque = std::max(h.motor.maxMotorTorque, 0.0f);
        def.collideConnected = j.enableCollision;
        def.userData.pointer = UserData(index);
        rec.joint = world.CreateJoint(&def);
    } else {
        b2WeldJointDef def;
        def.bodyA = a;
        def.bodyB = b;
        def.localAnchorA = localA;
        def.localAnchorB = localB;
        def.referenceAngle = referenceAngle;
        def.stiffness = 0; // rigid
        def.damping = 0;
        def.collideConnected = j.enableCollision;
        def.userData.pointer = UserData(index);
        rec.joint = world.CreateJoint(&def);
    }
    // Sleeping bodies are not simulated and would not react to the new constraint until something
    // else woke them.
    a->SetAwake(true);
    b->SetAwake(true);
}

// A mouse joint from the ground: it grabs the body at the anchor and pulls it toward the target.
void Physics2D::Impl::BuildTargetJoint(JointRec& rec, const TargetJoint2D& t, Rigidbody2D& own, std::uint32_t index) {
    rec.dirty = false;
    b2Body* body = Rec(own).body;
    const Vector3 scale = own.GetTransform().LossyScale();
    b2MouseJointDef def;
    def.bodyA = ground;
    def.bodyB = body;
    // The library derives the grab point on the body from this first target, so it has to be the
    // anchor. The real target is set after creation; given here, it would make the joint grab the
    // body at the wrong place.
    def.target = body->GetWorldPoint(b2Vec2(t.Anchor().x * scale.x, t.Anchor().y * scale.y));
    def.maxForce = t.maxForce;
    b2LinearStiffness(def.stiffness, def.damping, t.frequency, t.dampingRatio, ground, body);
    def.collideConnected = true;
    def.userData.pointer = UserData(index);
    auto* mouse = static_cast<b2MouseJoint*>(world.CreateJoint(&def));
    mouse->SetTarget(ToB2(t.target));
    rec.joint = mouse;
    body->SetAwake(true);
}

// Without a constraint there is nothing to do, since a build reads the settings afresh. Moving a
// target this way, with no rebuild, keeps the point where the body is held.
void Physics2D::Impl::RefreshJoint(JointRec& rec) {
    if (rec.joint && rec.component->kind == Joint2D::Kind::Target) {
        const auto& t = static_cast<const TargetJoint2D&>(*rec.component);
        auto* mouse = static_cast<b2MouseJoint*>(rec.joint);
        mouse->SetTarget(ToB2(t.target));
        mouse->SetMaxForce(t.maxForce);
        float stiffness = 0, damping = 0;
        b2LinearStiffness(stiffness, damping, t.frequency, t.dampingRatio, mouse->GetBodyA(), mouse->GetBodyB());
        mouse->SetStiffness(stiffness);
        mouse->SetDamping(damping);
        mouse->GetBodyB()->SetAwake(true);
        return;
    }
    if (!rec.joint || rec.component->kind != Joint2D::Kind::Hinge) return;
    const auto& h = static_cast<const HingeJoint2D&>(*rec.component);
    auto* r = static_cast<b2RevoluteJoint*>(rec.joint);
    r->EnableMotor(h.useMotor);
    r->SetMotorSpeed(h.motor.motorSpeed * kDeg2Rad);
    r->SetMaxMotorTorque(std::max(h.motor.maxMotorTorque, 0.0f));
    r->EnableLimit(h.useLimits);
    const auto [lower, upper] = LimitsInRadians(h.limits);
    r->SetLimits(lower, upper);
    r->GetBodyA()->SetAwake(true);
    r->GetBodyB()->SetAwake(true);
}

void Physics2D::Impl::AddJoint(Joint2D& j) {
    if (j.slot) return;
    const Handle record = joints.Emplace();
    joints[record.index].component = &j;
    j.slot.world = &owner;
    j.slot.record = record;
}

void Physics2D::Impl::RemoveJoint(Joint2D& j) {
    if (!j.slot) return;
    JointRec& rec = Rec(j);
    // The constraint goes before its record, because its user data names the record's index.
    DestroyJoint(rec);
    joints.Erase(j.slot.record);
    j.slot.Reset();
}

void Physics2D::Impl::JointChanged(Joint2D& j, bool rebuild) {
    JointRec& rec = Rec(j);
    if (rebuild) rec.dirty = true;
    else RefreshJoint(rec);
}

std::size_t Physics2D::Impl::LiveJointCount() const {
    std::size_t n = 0;
    for (const auto& rec : joints) n += rec.joint ? 1 : 0;
    return n;
}

Vector2 Physics2D::Impl::JointReactionForce(const Joint2D& joint) {
    // The library turns impulses into forces with the inverse step time, so this must be the last
    // step's dt and not zero: an impulse of 0.2 over 0.02 s reads as 10 N.
    const b2Joint* j = Rec(joint).joint;
    // The library reports the force on the connected side; the game asks about its own body.
    return j ? -FromB2(j->GetReactionForce(1.0f / lastDt)) : Vector2{0, 0};
}

float Physics2D::Impl::JointReactionTorque(const Joint2D& joint) {
    const b2Joint* j = Rec(joint).joint;
    return j ? -j->GetReactionTorque(1.0f / lastDt) : 0.0f;
}

float Physics2D::Impl::HingeAngle(const HingeJoint2D& joint) {
    const auto* j = static_cast<const b2RevoluteJoint*>(Rec(joint).joint);
    return j ? j->GetJointAngle() * kRad2Deg : 0.0f;
}

float Physics2D::Impl::HingeSpeed(const HingeJoint2D& joint) {
    const auto* j = static_cast<const b2RevoluteJoint*>(Rec(joint).joint);
    return j ? j->GetJointSpeed() * kRad2Deg : 0.0f;
}

void Physics2D::Impl::CheckBreaks(float dt) {
    // A dt of zero makes the forces and torques read as zero, so no joint with non-negative limits
    // breaks.
    const float inverseDt = dt > 0 ? 1.0f / dt : 0.0f;
    for (JointRec& rec : joints) {
        if (!rec.joint) continue;
        Joint2D& j = *rec.component;
        if (std::isinf(j.breakForce) && std::isinf(j.breakTorque)) continue;
        const float force = rec.joint->GetReactionForce(inverseDt).Length();
        const float torque = std::fabs(rec.joint->GetReactionTorque(inverseDt));
        if (force > j.breakForce || torque > j.breakTorque) {
            // The constraint goes at once, but the component stays, marked broken, until Dispatch
            // has told the listeners. An id is queued because the component may be destroyed
            // before then.
            DestroyJoint(rec);
            j.broken = true;
            brokenJoints.push_back(j.Id());
            ++brokenJointTotal;
        }
    }
}

} // namespace vexa
