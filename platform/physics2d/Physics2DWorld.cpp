/*
 * Keeps a Box2D world and the scene's transforms in agreement, and advances that world. Components
 * reach their records through the handle in their slot, and records point back to the component
 * and the library object. Step runs in a fixed order: Sync carries transform edits, queued moves
 * and rebuilds into the library, the library steps, then AfterStep writes the resulting poses back
 * and gathers breaks, contacts and overlaps. Each pose record remembers the transform's world
 * version, which is how PickUpPose tells an edit by the game from WritePose's own output. Adding a
 * body and Sync are both refused while the library world is locked.
 */
#include "platform/physics2d/Physics2DWorld.h"

#include "platform/core/Assert.h"
#include "platform/core/BitCast.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Joint2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace vexa {

using namespace physics2d;

namespace {

// Components are in w, x, y, z order and hold half the angle: a turn of pi gives roughly (0, 0, 0,
// 1).
Quaternion TurnAboutZ(float radians) { return Quaternion(std::cos(radians * 0.5f), 0, 0, std::sin(radians * 0.5f)); }

// `angle` plus the whole turns that bring it nearest `reference` (bodies keep unwrapped angles).
float NearestTurn(float angle, float reference) {
    const float turn = 2.0f * kPi;
    // The result lies within half a turn of the reference. For angle 0.5 and reference 12.8, 12.3
    // / 6.28 rounds to 2, so the answer is about 13.07.
    return angle + turn * std::round((reference - angle) / turn);
}

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
    }
    // Dynamic leaves the switch by break, so this return also covers a value outside the enum.
    return b2_dynamicBody;
}

} // namespace

Physics2D::Impl::Impl(Physics2D& system) : owner(system) {
    world.SetContactListener(this);
    world.SetContactFilter(this);
    world.SetDestructionListener(this);
    b2BodyDef def;
    def.type = b2_staticBody;
    // Created without user data, so BodyRecOf gives null for it instead of a record.
    ground = world.CreateBody(&def);
    std::fill(std::begin(masks), std::end(masks), Layers::kAll);
}

// A component in the world holds its record's handle until the record goes (its slot is reset then).
Physics2D::Impl::BodyRec& Physics2D::Impl::Rec(const Rigidbody2D& rb) { return bodies[rb.slot.record.index]; }
Physics2D::Impl::ColliderRec& Physics2D::Impl::Rec(const Collider2D& c) { return colliders[c.slot.record.index]; }
Physics2D::Impl::JointRec& Physics2D::Impl::Rec(const Joint2D& j) { return joints[j.slot.record.index]; }

// The nearest body up the hierarchy that is in this world.
Rigidbody2D* Physics2D::Impl::LiveBodyAbove(const Collider2D& c) {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
        if (auto* rb = t->Object().GetComponent<Rigidbody2D>()) {
            // A body component without a slot is passed over and the search goes on upward, so the
            // collider can belong to a body further up.
            if (rb->slot) return rb;
        }
    }
    return nullptr;
}

void Physics2D::Impl::MarkCollidersUnder(SceneObject& object) {
    // The scratch list is shared and overwritten by every call, so its contents must not be relied
    // on across calls.
    scratchColliders.clear();
    object.GetComponentsInChildren(scratchColliders, true);
    for (Collider2D* c : scratchColliders) {
        // The slot is tested first because Rec indexes the table without checking. Marking only
        // sets a flag; the rebuild itself waits for the next Sync.
        if (c->slot.world == &owner) Rec(*c).dirty = true;
    }
}

void Physics2D::Impl::MarkJointsOn(SceneObject& object) {
    for (auto* j : object.GetComponents<Joint2D>()) {
        if (j->slot.world == &owner) Rec(*j).dirty = true;
    }
}

// Components that outlive the world forget it; the library frees its own objects.
void Physics2D::Impl::ForgetComponents() {
    for (auto& rec : bodies) rec.component->slot.Reset();
    for (auto& rec : colliders) rec.component->slot.Reset();
    for (auto& rec : joints) rec.component->slot.Reset();
}

std::size_t Physics2D::Impl::ShapeCount() const {
    std::size_t n = 0;
    for (const auto& rec : colliders) n += rec.fixtures.size();
    return n;
}

bool Physics2D::Impl::ShouldCollide(b2Fixture* a, b2Fixture* b) {
    const ColliderRec& ca = RecOf(a);
    const ColliderRec& cb = RecOf(b);
    // One row is enough because IgnoreLayerCollision keeps the matrix symmetric. The layers are
    // the ones cached in the records, which Sync refreshes, not the objects' current ones.
    return (masks[ca.layer] & Layers::Bit(cb.layer)) != 0;
}

void Physics2D::Impl::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The assert also yields its condition, so a bad layer number returns before it can index the
    // masks or shift a bit out of range.
    if (!VEXA_ASSERT(Layers::IsLayer(layerA) && Layers::IsLayer(layerB), "layers are 0..31")) return;
    const auto a = static_cast<unsigned>(layerA);
    const auto b = static_cast<unsigned>(layerB);
    if (ignore) {
        // Both halves change together to keep the matrix symmetric: for layers 3 and 5, row 3
        // loses bit 5 and row 5 loses bit 3. With equal layers both lines touch the same bit.
        masks[a] &= ~Layers::Bit(layerB);
        masks[b] &= ~Layers::Bit(layerA);
    } else {
        masks[a] |= Layers::Bit(layerB);
        masks[b] |= Layers::Bit(layerA);
    }
    // Pairs already touching are looked at again.
    for (auto& rec : colliders) {
        if (rec.layer == layerA || rec.layer == layerB) {
            for (b2Fixture* f : rec.fixtures) f->Refilter();
        }
    }
}

bool Physics2D::Impl::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // A number that is no layer counts as not ignored.
    if (!Layers::IsLayer(layerA) || !Layers::IsLayer(layerB)) return false;
    return (masks[layerA] & Layers::Bit(layerB)) == 0;
}

// Fixtures carry density 0 inside the library, so its own mass resets (on new or removed
// shapes, type and rotation changes) never meet its inertia assert; the mass is computed here,
// shape by shape with the library's formulas and in its order, and set once.
void Physics2D::Impl::ApplyMass(BodyRec& rec) {
    rec.massDirty = false;
    b2Body* body = rec.body;
    if (body->GetType() != b2_dynamicBody) return;
    const Rigidbody2D& rb = *rec.component;
    b2MassData sum;
    sum.mass = 0;
    sum.center.SetZero();
    sum.I = 0;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        // With a fixed mass, density 1 serves only to find the centre and the spread of the
        // shapes; the total is scaled to the wanted mass below. A negative density counts as 0 and
        // the shape is skipped.
        const float density = rb.useAutoMass ? std::max(RecOf(f).component->density, 0.0f) : 1.0f;
        if (density == 0.0f) continue;
        b2MassData md;
        f->GetShape()->ComputeMass(&md, density);
        sum.mass += md.mass;
        // The centre is gathered as a mass-weighted sum and divided afterwards: masses 1 at x = 0
        // and 3 at x = 2 sum to 6, and 6 / 4 puts the centre at 1.5.
        sum.center += md.mass * md.center;
        sum.I += md.I;
    }
    if (sum.mass > 0.0f) sum.center *= 1.0f / sum.mass;
    b2MassData md = sum;
    if (!rb.useAutoMass) {
        const float target = std::max(rb.mass, Rigidbody2D::kMinMass);
        const float arm = b2Dot(sum.center, sum.center);
        // Inertia is summed about the body's origin, so the part due to the centre's offset is
        // removed before scaling and added back for the new mass. With mass 4, inertia 10, arm 1
        // and target 8: (10 - 4) * 2 = 12 about the centre, then 12 + 8 = 20 about the origin.
        // Without shapes the inertia stays 0.
        const float central = sum.mass > 0 ? (sum.I - sum.mass * arm) * (target / sum.mass) : 0.0f;
        md.mass = target;
        md.I = central > 0 ? central + target * arm : 0.0f;
    }
    // The library shifts the inertia back to the centre of mass and asserts it stays positive;
    // a small shape far from its body's origin can lose that to rounding.
    if (md.I > 0 && !(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f)) {
        const float arm = md.mass * b2Dot(md.center, md.center);
        // Puts the inertia just above the offset part: an arm of 100 gets a margin of 0.001. If
        // even that is lost to rounding, the inertia becomes 0, which the library accepts and
        // which leaves the body unturned by torque.
        md.I = arm + std::max(arm * 1e-5f, 1e-6f);
        if (!(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f)) md.I = 0;
    }
    // The library turns a mass of 0, as automatic mass gives a body without shapes, into 1.
    body->SetMassData(&md);
}

void Physics2D::Impl::PushSettings(BodyRec& rec) {
    const Rigidbody2D& rb = *rec.component;
    b2Body* body = rec.body;
    const b2BodyType type = ToB2(rb.bodyType);
    // SetType and SetFixedRotation make the library reset its mass data from the zero-density
    // fixtures, so both must come before ApplyMass at the end.
    if (body->GetType() != type) {
        body->SetType(type);
        rec.massDirty = true;
    }
    body->SetGravityScale(rb.gravityScale);
    body->SetLinearDamping(rb.drag);
    body->SetAngularDamping(rb.angularDrag);
    if (body->IsFixedRotation() != rb.freezeRotation) {
        body->SetFixedRotation(rb.freezeRotation);
        rec.massDirty = true;
    }
    if (body->IsEnabled() != rb.simulated) body->SetEnabled(rb.simulated);
    ApplyMass(rec); // the switches above, and automatic mass, change it
}

void Physics2D::Impl::AddBody(Rigidbody2D& rb) {
    if (rb.slot) return;
    // The library cannot create bodies while it is stepping. On refusal the slot stays empty, so
    // the component remains outside the world.
    if (!VEXA_ASSERT(!world.IsLocked(), "a 2D body was created inside a physics callback")) return;
    const Handle record = bodies.Emplace();
    BodyRec& rec = bodies[record.index];
    rec.component = &rb;
    const Transform& t = rb.GetTransform();
    // Starting from the transform's current pose with poseVersion 0 means the first PickUpPose
    // finds an equal pose and only notes the version, without a teleport.
    rec.lastPosition = t.Position();
    rec.lastRotation = t.Rotation();
    b2BodyDef def;
    def.type = ToB2(rb.bodyType);
    def.position = b2Vec2(rec.lastPosition.x, rec.lastPosition.y);
    def.angle = PlanarAngle(rec.lastRotation);
    def.linearVelocity = ToB2(rb.velocity);
    def.angularVelocity = rb.angularVelocity * kDeg2Rad;
    def.linearDamping = rb.drag;
    def.angularDamping = rb.angularDrag;
    def.gravityScale = rb.gravityScale;
    def.fixedRotation = rb.freezeRotation;
    def.enabled = rb.simulated;
    def.userData.pointer = UserData(record.index);
    rec.body = world.CreateBody(&def);
    rb.slot.world = &owner;
    rb.slot.record = record;
    // Colliders below may have been carried by another body or by a static one of their own, so
    // they are rebuilt at the next Sync, and so are the joints on this object.
    MarkCollidersUnder(rb.Object());
    MarkJointsOn(rb.Object());
    ApplyMass(rec);
}

void Physics2D::Impl::RemoveBody(Rigidbody2D& rb) {
    if (!rb.slot) return;
    BodyRec& rec = Rec(rb);
    // Velocities are saved before the library body goes, because AddBody reads these fields and a
    // body added again then continues with the same motion.
    rb.velocity = FromB2(rec.body->GetLinearVelocity());
    rb.angularVelocity = rec.body->GetAngularVelocity() * kRad2Deg;
    world.DestroyBody(rec.body); // its fixtures and joints say goodbye
    bodies.Erase(rb.slot.record);
    rb.slot.Reset();
    // The component may be freed next: nothing may keep pointing at it.
    for (ColliderRec& c : colliders) {
        // The whole table is searched instead of the object's children, so a collider that has
        // since left the hierarchy is found too.
        if (c.attached == &rb) {
            c.attached = nullptr;
            c.dirty = true;
        }
    }
}

// A pose the game gave the transform since the body last wrote it: teleport.
void Physics2D::Impl::PickUpPose(BodyRec& rec) {
    const Transform& t = rec.component->GetTransform();
    const std::uint64_t version = t.WorldVersion();
    if (version == rec.poseVersion) return; // the pose is still the one last written or picked up
    const Vector3 p = t.Position();
    const Quaternion q = t.Rotation();
    // The version can move on while the pose stays equal, for instance after an edit that was
    // undone. Noting the version alone avoids waking a sleeping body.
    if (p == rec.lastPosition && q == rec.lastRotation) {
        rec.poseVersion = version;
        return;
    }
    if (!VEXA_ASSERT(Finite(Vector2(p.x, p.y)) && std::isfinite(q.z) && std::isfinite(q.w),
                     "a 2D body's transform was moved to a non-finite pose")) {
        rec.lastPosition = p; // said once; the body stays where it was
        rec.lastRotation = q;
        rec.poseVersion = 0;
        return;
    }
    b2Body* body = rec.body;
    // An unchanged rotation keeps the body's exact angle; otherwise the new angle is taken on the
    // body's current turn. A body at 370 degrees whose transform is set to 20 goes to 380, not
    // back by a whole turn.
    const float angle = q == rec.lastRotation ? body->GetAngle() : NearestTurn(PlanarAngle(q), body->GetAngle());
    body->SetTransform(b2Vec2(p.x, p.y), angle);
    body->SetAwake(true);
    rec.lastPosition = p;
    rec.lastRotation = q;
    rec.poseVersion = version;
}

void Physics2D::Impl::WritePose(BodyRec& rec) {
    Transform& t = rec.component->GetTransform();
    // True only while nothing has touched the transform since the last write, which is what allows
    // the two parts below to be skipped separately.
    const bool kept = rec.writtenVersion != 0 && t.WorldVersion() == rec.writtenVersion;
    const b2Vec2 p = rec.body->GetPosition();
    // The library has no z, so the depth last seen on the transform is carried through.
    const Vector3 position(p.x, p.y, rec.lastPosition.z);
    const float angle = rec.body->GetAngle();
    const auto angleBits = BitCast<std::uint32_t>(angle);
    const Quaternion was = rec.lastRotation;
    const bool flat = was.x == 0 && was.y == 0;
    const bool positionKept = kept && SameBits(position, rec.writtenPosition);
    const bool turnKept = kept && flat && rec.writtenFlat && angleBits == rec.writtenAngle;
    Quaternion rotation;
    if (!positionKept) t.SetPosition(position);
    if (!turnKept) {
        // A flat rotation is rebuilt from the angle alone. A tilted one gets only the difference
        // as a turn about world z, which keeps its tilt: planar angle 30 and body angle 50 add 20
        // degrees in front of the old rotation.
        rotation = flat ? TurnAboutZ(angle) : TurnAboutZ(angle - PlanarAngle(was)) * was;
        t.SetRotation(rotation);
    }
    const bool parented = t.Parent() != nullptr;
    // Under a parent the pose is stored as local values and may read back with rounding, so the
    // value read back is kept. Otherwise PickUpPose could take the difference for an edit by the
    // game.
    if (!positionKept) rec.lastPosition = parented ? t.Position() : position;
    if (!turnKept) rec.lastRotation = parented ? t.Rotation() : rotation;
    rec.writtenPosition = position;
    rec.writtenAngle = angleBits;
    rec.writtenFlat = flat;
    // Taken after both setters, since they can advance the version themselves.
    rec.writtenVersion = t.WorldVersion();
    // A non-finite pose is looked at again by PickUpPose, which says so.
    const bool finite = Finite(Vector2(rec.lastPosition.x, rec.lastPosition.y)) && std::isfinite(rec.lastRotation.z) &&
                        std::isfinite(rec.lastRotation.w);
    rec.poseVersion = finite ? rec.writtenVersion : 0;
}

Physics2D::BodyState Physics2D::Impl::ReadBody(const Rigidbody2D& rb) {
    BodyState s;
    // The body must be in the world: Rec uses the slot's index unchecked.
    BodyRec& rec = Rec(rb);
    PickUpPose(rec); // a transform the game just moved is where the body is
    const b2Body* body = rec.body;
    s.position = FromB2(body->GetPosition());
    s.rotation = body->GetAngle() * kRad2Deg;
    s.velocity = FromB2(body->GetLinearVelocity());
    s.angularVelocity = body->GetAngularVelocity() * kRad2Deg;
    s.worldCenter = FromB2(body->GetWorldCenter());
    s.mass = body->GetMass();
    s.awake = body->IsAwake();
    return s;
}

void Physics2D::Impl::WriteBody(Rigidbody2D& rb, BodyWrite what) {
    BodyRec& rec = Rec(rb);
    b2Body* body = rec.body;
    switch (what) {
    case BodyWrite::Settings: PushSettings(rec); break;
    case BodyWrite::Mass: ApplyMass(rec); break;
    case BodyWrite::Velocity:
        body->SetLinearVelocity(ToB2(rb.velocity));
        // Setting a zero velocity leaves a sleeping body asleep.
        if (rb.velocity != Vector2{0, 0}) body->SetAwake(true);
        break;
    case BodyWrite::AngularVelocity:
        body->SetAngularVelocity(rb.angularVelocity * kDeg2Rad);
        if (rb.angularVelocity != 0) body->SetAwake(true);
        break;
    case BodyWrite::Sleep: body->SetAwake(false); break;
    case BodyWrite::WakeUp: body->SetAwake(true); break;
    }
}

// A null position or angle means that part stays as it is. With move set, the target is only
// queued and the body travels there during the next step; without it, body and transform jump at
// once.
void Physics2D::Impl::PoseBody(Rigidbody2D& rb, const Vector2* position, const float* degrees, bool move) {
    if (!VEXA_ASSERT((!position || Finite(*position)) && (!degrees || std::isfinite(*degrees)),
                     "a 2D body was given a non-finite pose")) {
        return;
    }
    BodyRec& rec = Rec(rb);
    b2Body* body = rec.body;
    if (move) {
        if (position) {
            rec.moveQueued = true;
            rec.moveTarget = ToB2(*position);
        }
        if (degrees) {
            rec.turnQueued = true;
            // The target is not wrapped, so asking for 720 degrees from 0 makes the body spin two
            // full turns within the step.
            rec.turnTarget = *degrees * kDeg2Rad;
        }
        return;
    }
    PickUpPose(rec); // a pending transform edit first, so it is not lost
    const b2Vec2 p = position ? ToB2(*position) : body->GetPosition();
    const float angle = degrees ? *degrees * kDeg2Rad : body->GetAngle();
    body->SetTransform(p, angle);
    body->SetAwake(true);
    WritePose(rec);
}

void Physics2D::Impl::PushBody(Rigidbody2D& rb, Vector2 force, const Vector2* worldPoint, float torque,
                               ForceMode2D mode) {
    if (!VEXA_ASSERT(Finite(force) && std::isfinite(torque) && (!worldPoint || Finite(*worldPoint)),
                     "a 2D body was pushed with a non-finite force")) {
        return;
    }
    b2Body* body = Rec(rb).body;
    if (!body->IsEnabled() || body->GetType() != b2_dynamicBody) return;
    // A force acts over the coming step, an impulse at once: 10 on a mass of 2 with a step of 0.02
    // adds a speed of 0.1 as a force and 5 as an impulse.
    const bool impulse = mode == ForceMode2D::Impulse;
    if (force != Vector2{0, 0}) {
        if (worldPoint) {
            if (impulse) body->ApplyLinearImpulse(ToB2(force), ToB2(*worldPoint), true);
            else body->ApplyForce(ToB2(force), ToB2(*worldPoint), true);
        } else {
            if (impulse) body->ApplyLinearImpulseToCenter(ToB2(force), true);
            else body->ApplyForceToCenter(ToB2(force), true);
        }
    }
    if (torque != 0) {
        if (impulse) body->ApplyAngularImpulse(torque, true);
        else body->ApplyTorque(torque, true);
    }
}

// Bodies come first, then colliders, joints and masses, since each stage relies on the earlier
// ones. With dt 0 the world is brought up to date while queued moves stay queued.
void Physics2D::Impl::Sync(float dt) {
    if (!VEXA_ASSERT(!world.IsLocked(), "the 2D world was used inside a physics callback")) return;
    for (BodyRec& rec : bodies) {
        if (rec.retired) continue;
        if (rec.component->LifecycleState().destroyed) {
            // Gone for the game already; the record goes when the component's OnDestroy runs.
            rec.retired = true;
            // Disabling takes the body out of the simulation at once, while the library body and
            // the record stay until RemoveBody.
            rec.body->SetEnabled(false);
            if (!rec.component->Object().IsDestroyed()) MarkCollidersUnder(rec.component->Object());
            continue;
        }
        PickUpPose(rec);
        if (dt > 0 && (rec.moveQueued || rec.turnQueued)) {
            b2Body* body = rec.body;
            rec.savedVelocity = body->GetLinearVelocity();
            rec.savedSpin = body->GetAngularVelocity();
            rec.restoreVelocity = true;
            // Chooses the velocity that closes the gap in one step: from x = 1 to 1.5 with dt 0.02
            // it is 25. This follows PickUpPose so the gap is measured from an edited pose, and
            // AfterStep puts the saved velocity back.
            if (rec.moveQueued) body->SetLinearVelocity((1.0f / dt) * (rec.moveTarget - body->GetPosition()));
            if (rec.turnQueued) body->SetAngularVelocity((rec.turnTarget - body->GetAngle()) / dt);
            body->SetAwake(true);
            rec.moveQueued = rec.turnQueued = false;
        }
    }
    // No scale anywhere has changed while the epoch holds (a NaN scale is looked at every time).
    const std::uint64_t epoch = Transform::ScaleEpoch();
    const bool scalesKept = epoch == scaleEpoch;
    scaleEpoch = epoch;
    for (auto it = colliders.begin(); it != colliders.end(); ++it) {
        ColliderRec& rec = *it;
        Collider2D& c = *rec.component;
        if (!Alive(&c)) {
            if (!rec.fixtures.empty() || rec.ownBody) {
                // Only the library objects go here; the record stays in the table, and the test
                // above keeps later passes from repeating the work.
                DestroyFixtures(rec);
                DestroyOwnBody(rec);
            }
            continue;
        }
        // The slot is checked before Rec because a body that has left the world has no record to
        // look up.
        if (rec.attached && rec.attached->slot && Rec(*rec.attached).retired) rec.dirty = true;
        const Transform& t = c.GetTransform();
        // Comparing lastScale with itself fails only for NaN, so such a scale is read again even
        // while the epoch holds.
        if (!rec.dirty && !(scalesKept && rec.lastScale == rec.lastScale) && t.LossyScale() != rec.lastScale) {
            rec.dirty = true;
        }
        // Shapes of a collider on a child object are placed relative to the body, so a changed
        // local pose needs a rebuild. A collider on the body's own object simply moves with it.
        if (!rec.dirty && rec.attached && &rec.attached->Object() != &c.Object() &&
            (t.LocalPosition() != rec.lastLocalPosition || t.LocalRotation() != rec.lastLocalRotation)) {
            rec.dirty = true;
        }
        if (rec.dirty) {
            Build(rec, it.Index());
            continue;
        }
        const int layer = c.Object().Layer();
        if (layer != rec.layer) {
            // Stored before refiltering, because ShouldCollide reads the layer from the record.
            rec.layer = layer;
            for (b2Fixture* f : rec.fixtures) f->Refilter();
        }
        if (rec.ownBody && t.WorldVersion() != rec.poseVersion) {
            const Vector3 p = t.Position();
            const Quaternion q = t.Rotation();
            if (p != rec.lastPosition || q != rec.lastRotation) {
                rec.ownBody->SetTransform(b2Vec2(p.x, p.y), PlanarAngle(q));
                rec.lastPosition = p;
                rec.lastRotation = q;
            }
            // Just after the copy above, these comparisons fail only for NaN; version 0 then makes
            // the next Sync look again.
            rec.poseVersion = p == rec.lastPosition && q == rec.lastRotation ? t.WorldVersion() : 0;
        }
    }
    for (auto it = joints.begin(); it != joints.end(); ++it) {
        JointRec& rec = *it;
        if (!Alive(rec.component)) {
            DestroyJoint(rec);
            continue;
        }
        if (rec.dirty) BuildJoint(rec, it.Index());
    }
    // Runs after the colliders are rebuilt, so the mass is computed from the fixtures that will be
    // stepped.
    for (BodyRec& rec : bodies) {
        if (!rec.retired && rec.massDirty) ApplyMass(rec);
    }
}

void Physics2D::Impl::Step(float dt) {
    Sync(dt);
    lastDt = dt;
    world.Step(dt, kVelocityIterations, kPositionIterations);
    AfterStep(dt);
}

void Physics2D::Impl::AfterStep(float dt) {
    for (BodyRec& rec : bodies) {
        if (rec.retired) continue;
        b2Body* body = rec.body;
        if (rec.restoreVelocity) {
            // The velocity used to reach a queued target must not outlast the step, so the earlier
            // one returns. This comes before the check below so that a disabled body gets its
            // velocity back too.
            body->SetLinearVelocity(rec.savedVelocity);
            body->SetAngularVelocity(rec.savedSpin);
            rec.restoreVelocity = false;
        }
        if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
        const bool awake = body->IsAwake();
        // A body that fell asleep in this step may still have moved, so it is written once more;
        // after that a sleeping body costs no pose write.
        if (awake || rec.wasAwake) WritePose(rec);
        rec.wasAwake = awake;
    }
    CheckBreaks(dt);
    CollectTouching();
    CollectOverlaps();
    // Impacts belong to a single step and are dropped only after the collecting calls above.
    impacts.clear();
}

} // namespace vexa
