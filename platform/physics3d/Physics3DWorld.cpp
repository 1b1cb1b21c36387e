/*
 * Keeps a Bullet world in step with the scene's colliders and bodies. Two slot tables hold the
 * state: one record per collider, and one per Bullet object, which is either a body with its
 * colliders or a lone collider. Registration and detected changes only mark things, through
 * structureDirty and the dirty list; Flush then places colliders and builds objects. Step runs
 * detection, flush, pose push, simulation and write-back in that order, and the last pose
 * exchanged with a Transform is kept so that moves by game code can be told from the simulation's
 * own.
 */
#include "platform/physics3d/Physics3DWorld.h"

#include "platform/physics3d/Broadphase.h"
#include "platform/physics3d/JointSolver.h"

#include "platform/core/Assert.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace vexa {

using namespace physics3d;

namespace {

// Whether the collider's own fields still give `key` (the scale, which comes from the transform,
// aside).
bool SameFields(const Collider& collider, const ShapeKey& key) {
    if (collider.center != key.center) return false;
    switch (collider.ShapeKind()) {
    case Collider::Shape::Box: return static_cast<const BoxCollider&>(collider).size == key.dims;
    case Collider::Shape::Sphere: return static_cast<const SphereCollider&>(collider).radius == key.dims.x;
    case Collider::Shape::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        return capsule.radius == key.dims.x && capsule.height == key.dims.y && capsule.direction == key.direction;
    }
    case Collider::Shape::Mesh: return static_cast<const MeshCollider&>(collider).Version() == key.meshVersion;
    }
    return false;
}

} // namespace

// A compound can mix layers while PairAllowed sees only their union, so the children are filtered
// here by the layer that BuildShape stored on the shape. A shape without a world or a valid layer
// is let through.
bool Physics3D::World::ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const int la = a->getUserIndex();
    const int lb = b->getUserIndex();
    const auto* world = static_cast<const World*>(a->getUserPointer());
    if (!world || la < 0 || lb < 0 || la >= Layers::kCount || lb >= Layers::kCount) return true;
    return (world->matrix[static_cast<std::size_t>(la)] & Layers::Bit(lb)) != 0;
}

Physics3D::World::World() {
    matrix.fill(Layers::kAll);
    // Bullet asks about the child pairs of compound shapes through these free-function hooks.
    gCompoundChildShapePairCallback = &ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    // SphereTouches poses this object by hand for mesh tests. It is not added to the Bullet world.
    queryObject.setCollisionShape(&querySphere);
    CreateBullet();
    // Room for a crowded level's contacts and queries from the start, so that a burst of
    // contacts (a death, a pile of boxes) in the middle of play need not grow them.
    touching.reserve(kListRoom);
    touchingNow.reserve(2 * kListRoom);
    touchingNext.reserve(kListRoom);
    events.reserve(kListRoom / 4);
    scratch.reserve(kListRoom);
    queryHits.reserve(kListRoom / 4);
    nested.reserve(kListRoom / 4);
    dispatching.reserve(kListRoom / 4); // events and this list swap every step
    dynamicBodies.reserve(kListRoom);
    massScratch.reserve(kListRoom / 8);
}

namespace {
// Room for `count` without a reallocation later, grown by doubling so that counting up one at a
// time costs no more than pushing would.
template <typename List>
void KeepRoomFor(List& list, std::size_t count) {
    // With room for 8 and a count of 9 this reserves 16. A smaller count changes nothing, so room
    // is not given back.
    if (list.capacity() < count) list.reserve(std::max(count, 2 * list.capacity()));
}
template <typename T, std::uint32_t kGenerations>
void KeepRoomFor(SlotTable<T, kGenerations>& table, std::size_t count) {
    if (table.Capacity() < count) table.Reserve(std::max(count, 2 * table.Capacity()));
}
} // namespace

// Counts announced members and makes room for them ahead of time, so that registering and flushing
// later need not allocate for them. A call moves the counts by one whatever the size of change,
// and a count stops at zero.
void Physics3D::World::CountRoom(Physics3D::Member member, int change) {
    using Member = Physics3D::Member;
    const auto count = [change](std::size_t& n) { n = change > 0 ? n + 1 : n - std::min<std::size_t>(n, 1); };
    count(member == Member::Body ? roomBodies : roomColliders);
    // A member of kind Collider adds nothing here, so no object record is set aside for it.
    if (member != Member::Collider) count(roomRecords);
    if (change < 0) return;
    KeepRoomFor(colliders, roomColliders);
    KeepRoomFor(objects, roomRecords);
    KeepRoomFor(dirty, roomRecords);
    KeepRoomFor(dormantStale, roomBodies);
    KeepRoomFor(nested, roomBodies);
    // Spare lists and records in use together cover every counted record, and a freed record's
    // lists always fit back among the spares.
    KeepRoomFor(spareLists, roomRecords);
    while (spareLists.size() + objects.Size() < roomRecords) spareLists.emplace_back().Reserve();
}

// Objects leave Bullet while it still exists. Afterwards the components are told that they have no
// world, so none keeps a pointer to this one.
Physics3D::World::~World() {
    for (std::uint32_t i = 0; i < objects.SlotCount(); ++i) RemoveFromWorld(i);
    ForgetJoints();
    for (ColliderRec& rec : colliders) rec.collider->system = nullptr;
    for (ObjectRec& obj : objects) {
        if (obj.body) obj.body->system = nullptr;
    }
}

void Physics3D::World::CreateBullet() {
    // Torn down from the user to the used: the dynamics world refers to the solver, broadphase and
    // dispatcher. Callers take the objects out first.
    dynamics.reset();
    solver.reset();
    broadphase.reset();
    dispatcher.reset();
    // The configuration holds only the algorithm tables and the memory pools, all free again once
    // the world is gone: one serves every world. Every pool element is touched when it is made, so
    // the pools are sized to the game's levels rather than Bullet's 4,096 of each (3.6 MB faulted
    // in at every start): the most crowded generated level peaks at about 200 contact manifolds and
    // as many pair algorithms. Beyond the pools Bullet takes from the heap, which still works.
    if (!config) {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = kContactPoolRoom;
        info.m_defaultMaxCollisionAlgorithmPoolSize = kContactPoolRoom;
        config = std::make_unique<btDefaultCollisionConfiguration>(info);
    }
    dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
    broadphase = std::make_unique<Broadphase>();
    solver = std::make_unique<JointSolver>();
    dynamics = std::make_unique<DynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(), config.get());
    dynamics->getPairCache()->setOverlapFilterCallback(&filter);
    // Static AABBs are refreshed when they move; the rest after every step, for the queries (the
    // awake kinematic ones hand over the box they have until they move).
    dynamics->setForceUpdateAllAabbs(false);
    // Gravity comes from the world's own field, so a value set earlier survives a reset.
    dynamics->setGravity(ToBt(gravity));
}

// The body a record belongs to: itself, or the one a trigger rides on. kNone means that it stands
// alone.
std::uint32_t Physics3D::World::BodyOf(std::uint32_t index) const {
    const ObjectRec& o = objects[index];
    return o.body ? index : o.attachedBody;
}

// Decides whether two objects may meet at all. Parts of the same body never do, nor do two static
// objects. Two solids of which neither is dynamic are refused because neither could be pushed, but
// a trigger still meets a kinematic body. The layer test comes last.
bool Physics3D::World::PairAllowed(std::uint32_t a, std::uint32_t b) const {
    if (a >= objects.SlotCount() || b >= objects.SlotCount() || a == b) return false;
    const ObjectRec& oa = objects[a];
    const ObjectRec& ob = objects[b];
    const std::uint32_t bodyA = BodyOf(a);
    if (bodyA != kNone && bodyA == BodyOf(b)) return false;
    if (oa.kind == Kind::Static && ob.kind == Kind::Static) return false;
    if (!oa.trigger && !ob.trigger && oa.kind != Kind::Dynamic && ob.kind != Kind::Dynamic) return false;
    return (oa.layerBits & ob.collideMask) != 0;
}

// Joins the matrix rows of the given layers: an object on layers 2 and 5 may meet whatever layer 2
// or layer 5 may meet.
std::uint32_t Physics3D::World::MaskOf(std::uint32_t layerBits) const {
    std::uint32_t mask = 0;
    for (int l = 0; l < Layers::kCount; ++l) {
        if (layerBits & Layers::Bit(l)) mask |= matrix[static_cast<std::size_t>(l)];
    }
    return mask;
}

std::uint32_t Physics3D::World::NewObject() {
    const std::uint32_t index = objects.Emplace().index;
    // A spare set of lists brings its capacity along, so the new record can be filled without
    // fresh allocations.
    if (!spareLists.empty()) {
        spareLists.back().SwapWith(objects[index]);
        spareLists.pop_back();
    }
    return index;
}

// The lists go back to the spares only while there is room for them, so freeing a record never
// allocates. Clearing them keeps their capacity.
void Physics3D::World::FreeObject(std::uint32_t index) {
    RemoveFromWorld(index);
    ObjectRec& o = objects[index];
    if (spareLists.size() < spareLists.capacity()) {
        o.members.clear();
        o.shapeMembers.clear();
        o.memberPoses.clear();
        spareLists.emplace_back().SwapWith(o);
    }
    objects.EraseAt(index);
}

// Queues a record for the next Flush. The flag keeps it from being listed twice, and kNone is
// accepted because a collider that has not been placed yet has no record.
void Physics3D::World::MarkDirty(std::uint32_t index) {
    if (index == kNone) return;
    ObjectRec& o = objects[index];
    if (o.dirty) return;
    o.dirty = true;
    dirty.push_back(index);
}

// Takes the object out of Bullet but does not destroy it. Calling it again does nothing.
void Physics3D::World::RemoveFromWorld(std::uint32_t index) {
    ObjectRec& o = objects[index];
    if (!o.inWorld || !o.object) return;
    // Joints refer to the body, so they must go before it does.
    if (jointsInWorld != 0) DropJointsOf(index);
    if (auto* body = btRigidBody::upcast(o.object.get())) {
        dynamics->removeRigidBody(body);
    } else {
        dynamics->removeCollisionObject(o.object.get());
    }
    o.inWorld = false;
    dormancyStale = true;
}

// Separates a collider from its record. A body's record stays and is rebuilt without it, while a
// lone record has no further use and is freed.
void Physics3D::World::Detach(std::uint32_t colliderIndex) {
    ColliderRec& rec = colliders[colliderIndex];
    if (rec.object == kNone) return;
    const std::uint32_t holder = rec.object;
    rec.object = kNone;
    ObjectRec& o = objects[holder];
    if (o.body) {
        std::erase(o.members, colliderIndex);
        // The compound may point at this collider's shape: leave the world until rebuilt.
        RemoveFromWorld(holder);
        o.object.reset();
        o.compound.reset();
        o.shapeMembers.clear(); // may name this collider; the rebuild refills them
        o.memberPoses.clear();
        o.membersBelow = false;
        MarkDirty(holder);
    } else {
        FreeObject(holder);
    }
}

// Finds the nearest registered body at or above the collider, which is the one whose motion it
// follows. The system check comes first because a body's slot means something only while it is
// registered. Meshes get no owner and so stay static.
std::uint32_t Physics3D::World::FindOwner(const Collider& collider) const {
    if (collider.ShapeKind() == Collider::Shape::Mesh) return kNone;
    for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
        for (const auto& component : t->Object().Components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body && body->system && !Gone(*body)) return body->slot;
        }
    }
    return kNone;
}

Kind Physics3D::World::KindOf(std::uint32_t body) const {
    if (body == kNone || !objects[body].body) return Kind::Static;
    return objects[body].body->isKinematic ? Kind::Kinematic : Kind::Dynamic;
}

// Puts a collider in the record it belongs to now. Triggers, meshes and colliders without a body
// get a record of their own; the rest join their owner. Nothing is marked when the placement
// already fits, so going over all colliders is cheap.
void Physics3D::World::Place(std::uint32_t colliderIndex) {
    ColliderRec& rec = colliders[colliderIndex];
    const std::uint32_t owner = FindOwner(*rec.collider);
    const bool lone = rec.collider->isTrigger || owner == kNone || rec.collider->ShapeKind() == Collider::Shape::Mesh;
    if (lone) {
        if (rec.object != kNone && !objects[rec.object].body) {
            ObjectRec& o = objects[rec.object];
            const Kind kind = KindOf(owner);
            // The record can stay, but a change of owner, kind or trigger flag alters how its
            // Bullet object is set up.
            if (o.attachedBody != owner || o.kind != kind || o.trigger != rec.collider->isTrigger) {
                o.attachedBody = owner;
                MarkDirty(rec.object);
            }
            return;
        }
        Detach(colliderIndex);
        const std::uint32_t index = NewObject();
        ObjectRec& o = objects[index];
        o.attachedBody = owner;
        o.members.push_back(colliderIndex);
        colliders[colliderIndex].object = index;
        MarkDirty(index);
        return;
    }
    if (rec.object == owner) return;
    Detach(colliderIndex);
    ObjectRec& body = objects[owner];
    const std::uint32_t serial = rec.serial;
    // Members stay sorted by serial whatever the order they arrive in: serial 5 goes between 4 and
    // 9. The compound's children follow this order.
    auto at = std::lower_bound(body.members.begin(), body.members.end(), serial,
                               [this](std::uint32_t m, std::uint32_t s) { return colliders[m].serial < s; });
    body.members.insert(at, colliderIndex);
    colliders[colliderIndex].object = owner;
    // The old compound lacks the new shape, so the body stays out of the world until Flush
    // rebuilds it.
    RemoveFromWorld(owner);
    body.object.reset();
    body.compound.reset();
    MarkDirty(owner);
}

// Carries out pending work: first a reset, then placing, which may mark more records, then
// building. Running them in another order could leave freshly marked records unbuilt.
void Physics3D::World::Flush() {
    if (resetPending) Reset();
    if (structureDirty) {
        structureDirty = false;
        for (std::uint32_t i = 0; i < colliders.SlotCount(); ++i) {
            if (colliders.IsLive(i)) Place(i);
        }
    }
    // Indexed, so the loop also holds if the list grows while it runs.
    for (std::size_t i = 0; i < dirty.size(); ++i) {
        const std::uint32_t index = dirty[i];
        // A record may have been freed since it was marked. If its slot was used again, the index
        // can be listed twice; the first visit clears the flag and the second passes by.
        if (!objects.IsLive(index)) continue;
        ObjectRec& o = objects[index];
        if (!o.dirty) continue;
        o.dirty = false;
        Build(index);
    }
    dirty.clear();
}

// Replaces the whole Bullet world but keeps the records and their collider shapes. The objects
// must be out and destroyed before CreateBullet, since they belong to the old world.
void Physics3D::World::Reset() {
    resetPending = false;
    for (std::uint32_t i = 0; i < objects.SlotCount(); ++i) RemoveFromWorld(i);
    for (ObjectRec& o : objects) {
        o.object.reset();
        o.compound.reset();
    }
    CreateBullet();
    // Objects kept across the load go back in, in slot order.
    for (std::uint32_t i = 0; i < objects.SlotCount(); ++i) {
        if (objects.IsLive(i)) MarkDirty(i);
    }
    touching.clear();
    dormantStale.clear();
}

// Detach has to come before the erase, as it needs the record to find the holder. The tables may
// be empty and reset on return, so callers must not go on using old references.
void Physics3D::World::RemoveColliderRec(std::uint32_t index) {
    Detach(index);
    colliders[index].collider->system = nullptr;
    colliders.EraseAt(index);
    ForgetIfEmpty();
}

void Physics3D::World::RemoveBodyRec(std::uint32_t index) {
    ObjectRec& o = objects[index];
    // The members are let go, not removed: with no record, they are placed anew by the next Flush.
    for (std::uint32_t m : o.members) colliders[m].object = kNone;
    o.members.clear();
    o.body->system = nullptr;
    FreeObject(index);
    structureDirty = true; // its colliders go to the next body up, or become static
    ForgetIfEmpty();
}

// Once the last record is gone, numbering starts over, with serials counting from 1 again. A
// waiting reset is done here, as there are no objects left to carry across.
void Physics3D::World::ForgetIfEmpty() {
    if (!colliders.Empty() || !objects.Empty()) return;
    colliders.Reset();
    objects.Reset();
    dirty.clear();
    nextSerial = 1;
    touching.clear();
    dormantStale.clear();
    structureDirty = false;
    if (resetPending) {
        resetPending = false;
        CreateBullet();
    }
}

// Tells whether the built shape still fits, from the cheapest test to the dearest: plain fields,
// then the global scale epoch, then the transform's version, and only then the scale itself. A
// transform that moved without scaling fails the version test once, passes the scale test, and has
// its new version stored.
inline bool Physics3D::World::SameShape(ColliderRec& rec, bool scalesKept) {
    const Collider& c = *rec.collider;
    if (!SameFields(c, rec.key)) return false;
    // (A scale that equals nothing, NaN, is looked at every time, as it always was.)
    if (scalesKept && rec.scaleComparable) return true;
    // The scale can only have changed with the transform's world version.
    const Transform& t = c.GetTransform();
    const std::uint64_t version = t.WorldVersion();
    if (version == rec.scaleVersion) return true;
    if (t.LossyScale() != rec.key.scale) return false;
    rec.scaleVersion = version;
    return true;
}

// Finds by comparison what game code changed since the last look, and marks it. Little is rebuilt
// here; Flush does that.
void Physics3D::World::DetectChanges() {
    const std::uint64_t epoch = Transform::ScaleEpoch();
    const bool scalesKept = epoch == scaleEpoch;
    scaleEpoch = epoch;
    // By slot: a removal may empty the tables, which then start over.
    for (std::uint32_t i = 0; i < colliders.SlotCount(); ++i) {
        if (!colliders.IsLive(i)) continue;
        ColliderRec& rec = colliders[i];
        Collider& c = *rec.collider;
        if (Gone(c)) {
            RemoveColliderRec(i);
            continue;
        }
        // A changed trigger flag can move the collider between a body and a record of its own, so
        // it needs placing as well. BuildShape brings rec.trigger up to date.
        if (c.isTrigger != rec.trigger) {
            rec.shapeStale = true;
            structureDirty = true;
            continue;
        }
        const int layer = c.Object().Layer();
        if (!SameShape(rec, scalesKept)) {
            rec.shapeStale = true;
            MarkDirty(rec.object);
        } else if (layer != rec.layer) {
            rec.layer = layer;
            // The shape itself still fits, so only the layer it carries for ChildPairAllowed is
            // renewed.
            if (rec.shape) rec.shape->setUserIndex(layer);
            MarkDirty(rec.object); // a fresh broadphase entry, so old pairs are filtered again
        }
    }
    for (std::uint32_t i = 0; i < objects.SlotCount(); ++i) {
        if (!objects.IsLive(i)) continue;
        ObjectRec& o = objects[i];
        if (!o.body) continue;
        Rigidbody& rb = *o.body;
        if (Gone(rb)) {
            RemoveBodyRec(i);
            continue;
        }
        // A changed kind or mass alters the body's inertia and flags, which calls for a new Bullet
        // body.
        if (rb.isKinematic != o.builtKinematic || rb.mass != o.builtMass) {
            MarkDirty(i);
            continue;
        }
        // Gravity can be switched on the living body without a rebuild. It is woken so that a body
        // at rest starts to fall.
        if (rb.useGravity != o.builtGravity && o.inWorld) {
            auto* body = static_cast<btRigidBody*>(o.object.get());
            o.builtGravity = rb.useGravity;
            body->setFlags(rb.useGravity ? body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                         : body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
            body->setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
            body->activate();
        }
        // Child colliders moved within the body (only children need a look).
        if (!o.membersBelow) continue;
        const Transform& bodyT = rb.GetTransform();
        for (std::size_t k = 0; k < o.shapeMembers.size() && k < o.memberPoses.size(); ++k) {
            const Transform& ct = colliders[o.shapeMembers[k]].collider->GetTransform();
            if (&ct == &bodyT) continue;
            if (RelativePose(bodyT, ct) != o.memberPoses[k]) {
                MarkDirty(i);
                break;
            }
        }
    }
}

// Puts kinematic bodies to sleep while no trigger or dynamic body in the world is on a layer they
// can meet, which saves moving them through Bullet every step. Other kinematic and static solids
// do not count, since PairAllowed refuses those pairs anyway. It reruns only after an object has
// entered or left the world.
void Physics3D::World::UpdateDormancy() {
    if (!dormancyStale) return;
    dormancyStale = false;
    std::uint32_t partners = 0;
    dynamicBodies.clear();
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const ObjectRec& o = *it;
        if (!o.inWorld) continue;
        const bool dynamic = o.body && o.kind == Kind::Dynamic;
        // PushDynamics walks this list, so UpdateDormancy must run before it in a step.
        if (dynamic) dynamicBodies.push_back(it.Index());
        if (o.trigger || dynamic) partners |= o.layerBits;
    }
    dormantLayers = 0;
    for (ObjectRec& o : objects) {
        if (!o.inWorld || !o.body || o.kind != Kind::Kinematic) continue;
        const bool alone = (o.collideMask & partners) == 0;
        if (alone && !o.dormant) Sleep(o);
        else if (!alone && o.dormant) Wake(o);
        if (o.dormant) dormantLayers |= o.layerBits;
    }
}

// From here on the poses live in the held slots and not in Bullet: slot 0 takes the current pose,
// and slot 1 the one of the last step, used as both its start and its end.
void Physics3D::World::Sleep(ObjectRec& o) {
    auto* body = static_cast<btRigidBody*>(o.object.get());
    o.dormant = true;
    o.dormantPoseStale = false;
    o.held[0].Set(body->getWorldTransform());
    o.held[1].Set(body->getInterpolationWorldTransform());
    o.pushedSlot = 0;
    o.stepSlot = o.stepStartSlot = 1;
    Rigidbody& rb = *o.body;
    rb.velocity = FromBt(body->getLinearVelocity());
    rb.angularVelocity = FromBt(body->getAngularVelocity());
    body->forceActivationState(ISLAND_SLEEPING);
}

// Hands the held poses back. Bullet gets the last step's pose as the start and the pushed pose as
// the target, so the velocity it derives next is the one it would have found had the body stayed
// awake.
void Physics3D::World::Wake(ObjectRec& o) {
    auto* body = static_cast<btRigidBody*>(o.object.get());
    // Done before the slots are given up, as the velocity is worked out from them.
    if (o.body->velocityFromPoses) ResolveVelocity(o);
    body->setWorldTransform(o.PushedPose());
    body->setInterpolationWorldTransform(o.StepPose());
    body->setLinearVelocity(ToBt(o.body->velocity));
    body->setAngularVelocity(ToBt(o.body->angularVelocity));
    body->forceActivationState(DISABLE_DEACTIVATION);
    dynamics->RefreshAabb(*body);
    o.dormant = false;
    o.dormantPoseStale = false;
}

// Works out the velocity that WriteBack put off, from the poses at the two ends of the last step:
// 0.1 units in a step of 0.02 seconds is 5 per second.
void Physics3D::World::ResolveVelocity(ObjectRec& o) {
    Rigidbody& rb = *o.body;
    rb.velocityFromPoses = false;
    btVector3 linear, angular;
    btTransformUtil::calculateVelocity(o.StepStartPose(), o.StepPose(), lastStep, linear, angular);
    rb.velocity = FromBt(linear);
    rb.angularVelocity = FromBt(angular);
}

// Gives Bullet the held poses of dormant bodies when a query may meet them. If the mask covers
// none of their layers the list is kept for a later query.
void Physics3D::World::RefreshDormant(std::uint32_t mask) {
    if (dormantStale.empty() || (mask & dormantLayers) == 0) return;
    for (std::uint32_t index : dormantStale) {
        if (!objects.IsLive(index)) continue;
        ObjectRec& o = objects[index];
        // The body may have been woken since it was listed, and Wake has then set its pose
        // already.
        if (!o.dormant || !o.dormantPoseStale) continue;
        o.dormantPoseStale = false;
        o.object->setWorldTransform(o.PushedPose());
        dynamics->RefreshAabb(*o.object);
    }
    dormantStale.clear();
}

// Sends transform moves and requested moves to Bullet. The version check passes over whatever did
// not change, and the pose check catches a new version that left position and rotation as they
// were.
void Physics3D::World::PushPoses() {
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        ObjectRec& o = *it;
        if (!o.inWorld) continue;
        if (!o.body) {
            const ColliderRec& rec = colliders[o.members.front()];
            const Transform& t = rec.collider->GetTransform();
            const std::uint64_t version = t.WorldVersion();
            if (version == o.seenVersion) continue;
            o.seenVersion = version;
            const Vector3 position = t.Position();
            const Quaternion rotation = t.Rotation();
            if (position == o.lastPosition && rotation == o.lastRotation) continue;
            o.lastPosition = position;
            o.lastRotation = rotation;
            o.object->setWorldTransform(ColliderPose(rec));
            dynamics->RefreshAabb(*o.object);
            continue;
        }
        Rigidbody& rb = *o.body;
        auto* body = static_cast<btRigidBody*>(o.object.get());
        const Transform& t = rb.GetTransform();
        const bool moved = rb.movePosition || rb.moveRotation;
        const std::uint64_t version = t.WorldVersion();
        if (!moved && version == o.seenVersion) continue;
        // A pose asked for by a move is not the transform's: look at the transform next time.
        o.seenVersion = moved ? 0 : version;
        const Vector3 position = rb.movePosition.value_or(t.Position());
        const Quaternion rotation = rb.moveRotation.value_or(t.Rotation());
        // A request counts once. It is cleared even if it asks for the pose the body already has.
        rb.movePosition.reset();
        rb.moveRotation.reset();
        // Stays set until WriteBack has copied the requested pose to the transform.
        o.writePose = o.writePose || moved;
        if (position == o.lastPosition && rotation == o.lastRotation) continue;
        o.lastPosition = position;
        o.lastRotation = rotation;
        if (o.dormant) {
            // A free slot is taken so that the poses of the last step, still needed for the
            // velocity, are not overwritten.
            o.pushedSlot = o.FreeSlot();
            o.held[o.pushedSlot].Set(position, rotation);
            if (!o.dormantPoseStale) dormantStale.push_back(it.Index());
            o.dormantPoseStale = true;
            continue;
        }
        const btTransform pose = o.PoseFrom(position, rotation);
        if (o.kind == Kind::Kinematic) {
            // Bullet derives the kinematic velocity from the last pose to this one.
            body->setWorldTransform(pose);
        } else {
            // For a dynamic body this moves the interpolation pose too, so the jump adds no
            // velocity. Without waking it, a sleeping body would stay hanging where it was put.
            body->setCenterOfMassTransform(pose);
            body->activate();
        }
        dynamics->RefreshAabb(*body);
    }
}

// Hands the game's requests to the dynamic bodies just before the step. A newly set velocity
// replaces Bullet's first, so angular acceleration and drag then act on it.
void Physics3D::World::PushDynamics(float dt) {
    for (std::uint32_t index : dynamicBodies) {
        ObjectRec& o = objects[index];
        if (!o.inWorld || !o.body || o.kind != Kind::Dynamic) continue;
        Rigidbody& rb = *o.body;
        auto* body = static_cast<btRigidBody*>(o.object.get());
        if (rb.velocityChanged) {
            body->setLinearVelocity(ToBt(rb.velocity));
            body->setAngularVelocity(ToBt(rb.angularVelocity));
            rb.velocityChanged = false;
        }
        if (rb.wakeRequested) {
            body->activate();
            rb.wakeRequested = false;
        }
        if (rb.pendingForce != Vector3{0, 0, 0}) body->applyCentralForce(ToBt(rb.pendingForce));
        if (rb.pendingTorque != Vector3{0, 0, 0}) body->applyTorque(ToBt(rb.pendingTorque));
        if (rb.pendingAngularAcceleration != Vector3{0, 0, 0}) {
            // Angular acceleration ignores inertia and becomes velocity directly: 10 over a step
            // of 0.02 adds 0.2.
            body->setAngularVelocity(body->getAngularVelocity() + ToBt(rb.pendingAngularAcceleration * dt));
        }
        // Requests last for one step.
        rb.pendingForce = rb.pendingTorque = rb.pendingAngularAcceleration = {0, 0, 0};
        if (body->isActive() && (rb.drag > 0 || rb.angularDrag > 0)) {
            // Dividing keeps the factor above zero for any drag, so the body slows but never turns
            // round. Drag 5 with a step of 0.02 gives 1 / 1.1, about 0.91.
            body->setLinearVelocity(body->getLinearVelocity() * (1.0f / (1.0f + dt * std::max(rb.drag, 0.0f))));
            body->setAngularVelocity(body->getAngularVelocity() *
                                     (1.0f / (1.0f + dt * std::max(rb.angularDrag, 0.0f))));
        }
        // Taken before the step adds forces, gravity and contact impulses.
        o.stepStartVelocity = FromBt(body->getLinearVelocity());
    }
}

// Copies the results of the step to the components and transforms. Kinematic bodies write a pose
// only if a move asked for it; dynamic ones write where the simulation took them.
void Physics3D::World::WriteBack() {
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        ObjectRec& o = *it;
        if (!o.inWorld || !o.body) continue;
        Rigidbody& rb = *o.body;
        auto* body = static_cast<btRigidBody*>(o.object.get());
        if (o.kind == Kind::Kinematic) {
            if (o.dormant) {
                // What Bullet's step does for an awake kinematic body, minus the arithmetic:
                // the velocities are worked out if someone reads them.
                o.stepStartSlot = o.stepSlot;
                // The end of the previous step becomes the start of this one, and the last pushed
                // pose becomes its end.
                o.stepSlot = o.pushedSlot;
                rb.velocityFromPoses = true;
            } else {
                rb.velocity = FromBt(body->getLinearVelocity());
                rb.angularVelocity = FromBt(body->getAngularVelocity());
            }
            if (o.writePose) {
                Transform& t = rb.GetTransform();
                t.SetPosition(o.lastPosition);
                t.SetRotation(o.lastRotation);
                // The transform may give back slightly different numbers from those it was set to.
                // Remembering what it reports keeps PushPoses from taking that for a new move.
                o.lastPosition = t.Position();
                o.lastRotation = t.Rotation();
                o.writePose = false;
            }
            continue;
        }
        rb.velocity = FromBt(body->getLinearVelocity());
        rb.angularVelocity = FromBt(body->getAngularVelocity());
        rb.sleeping = !body->isActive();
        // Bullet lets a body sleep after two seconds of rest: one that may sleep sooner counts as
        // having rested that long once it has rested its own delay.
        if (rb.sleepDelay < gDeactivationTime && body->getActivationState() == ACTIVE_TAG &&
            body->getDeactivationTime() >= rb.sleepDelay) {
            body->setDeactivationTime(gDeactivationTime);
        }
        Transform& t = rb.GetTransform();
        // Sleeping bodies are listed too, because a parent that moves carries them along.
        if (t.Parent()) nested.emplace_back(Depth(t), it.Index());
        // A sleeping body has not moved, unless a requested move still has to reach its transform.
        if (rb.sleeping && !o.writePose) continue;
        o.writePose = false;
        // Bullet's pose is that of the centre of mass; the inverse offset leads back to the
        // transform's.
        const btTransform pose = body->getWorldTransform() * o.offsetInverse;
        const Vector3 position = FromBt(pose.getOrigin());
        const Quaternion rotation = glm::normalize(FromBt(pose.getRotation()));
        if (position == o.lastPosition && rotation == o.lastRotation) continue;
        t.SetPosition(position);
        t.SetRotation(rotation);
        // Read back what the Transform holds, so only a move by game code differs next step.
        o.lastPosition = t.Position();
        o.lastRotation = t.Rotation();
    }
    // A body below another body that was written after it has been carried along: put it back,
    // the bodies nearer the root first, since putting one back carries those below it again.
    std::sort(nested.begin(), nested.end());
    for (const auto& [depth, index] : nested) {
        ObjectRec& o = objects[index];
        Transform& t = o.body->GetTransform();
        if (t.Position() == o.lastPosition && t.Rotation() == o.lastRotation) continue;
        const btTransform pose = o.object->getWorldTransform() * o.offsetInverse;
        t.SetPosition(FromBt(pose.getOrigin()));
        t.SetRotation(glm::normalize(FromBt(pose.getRotation())));
        o.lastPosition = t.Position();
        o.lastRotation = t.Rotation();
    }
    nested.clear();
}

// Counts the ancestors, so a root has depth 0 and sorts ahead of whatever hangs below it.
std::uint32_t Physics3D::World::Depth(const Transform& t) {
    std::uint32_t depth = 0;
    for (const Transform* p = t.Parent(); p; p = p->Parent()) ++depth;
    return depth;
}

// The order is fixed by what each part needs: joints need built bodies, PushPoses must know which
// bodies are dormant, and PushDynamics uses the list that UpdateDormancy made.
void Physics3D::World::Step(float dt) {
    DetectChanges();
    Flush();
    if (jointsStale) UpdateJoints();
    UpdateDormancy();
    PushPoses();
    PushDynamics(dt);
    // With zero substeps Bullet takes one step of exactly dt and carries no leftover time over to
    // the next call.
    dynamics->stepSimulation(dt, 0, dt);
    lastStep = dt;
    // Bullet bounds bodies before it moves them; the first query after the step refreshes them.
    aabbsStale = true;
    WriteBack();
    CollectContacts();
}

// Brings scene changes into the world without letting time pass, so that queries see moved
// transforms. Pending velocities and forces wait for the next Step.
void Physics3D::World::Sync() {
    DetectChanges();
    Flush();
    PushPoses();
}

// Registers a collider; repeating the call for the same world does nothing. Neither shape nor
// object is made yet: placing waits for the next Flush. The serial records the order of arrival
// and decides the order of results and compound children.
void Physics3D::World::AddCollider(Physics3D& system, Collider& collider) {
    if (collider.system == &system) return;
    VEXA_ASSERT(!collider.system, "a collider belongs to one world");
    const std::uint32_t index = colliders.Emplace().index;
    World::ColliderRec& rec = colliders[index];
    rec.collider = &collider;
    rec.serial = nextSerial++;
    rec.trigger = collider.isTrigger;
    collider.system = &system;
    collider.slot = index;
    structureDirty = true;
}

// Unlike a collider, a body gets its object record at once, since FindOwner returns its slot. The
// structure is marked because colliders at or below it may now belong to this body.
void Physics3D::World::AddBody(Physics3D& system, Rigidbody& body) {
    if (body.system == &system) return;
    VEXA_ASSERT(!body.system, "a body belongs to one world");
    const std::uint32_t index = NewObject();
    World::ObjectRec& o = objects[index];
    o.body = &body;
    o.builtKinematic = body.isKinematic; // a body enabled as dynamic keeps the velocity it was given
    body.system = &system;
    body.slot = index;
    MarkDirty(index);
    structureDirty = true;
}

} // namespace vexa
