/*
 * Turns collider and body components into Bullet shapes and collision objects. Build takes a
 * record out of the world, remakes its stale shapes, recomputes its layer masks and hands it to
 * BuildBody or BuildLone, which finish through AddToWorld. Scale is baked into the shapes, so the
 * poses given to Bullet are pure rotation and translation. Bullet keeps raw pointers to the
 * shapes, compounds and mesh arrays owned by the records, so an object must go before the shape it
 * uses.
 */
#include "platform/physics3d/Physics3DWorld.h"

#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <cmath>

namespace vexa {

using namespace physics3d;

namespace {

constexpr float kFriction = 0.6f;
// The floor for half extents and radii, so that a size or scale of zero still gives a shape with
// some volume.
constexpr float kMinExtent = 1.0e-4f;
constexpr float kBoxMargin = 0.04f;

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

// Volumes serve as weights when a body's mass is shared among its shapes. The capsule adds its
// cylinder and the two caps: radius 0.5 with half height 0.5 gives about 1.31. Other shape types
// weigh nothing.
double ShapeVolume(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
        const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return 8.0 * double(h.x()) * double(h.y()) * double(h.z());
    }
    case SPHERE_SHAPE_PROXYTYPE: {
        const double r = static_cast<const btSphereShape&>(shape).getRadius();
        return 4.0 / 3.0 * 3.141592653589793 * r * r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
        const auto& capsule = static_cast<const btCapsuleShape&>(shape);
        const double r = capsule.getRadius();
        return 3.141592653589793 * r * r * (2.0 * double(capsule.getHalfHeight()) + 4.0 / 3.0 * r);
    }
    default: return 0.0;
    }
}

} // namespace

// Gathers the values a shape is built from, so that a later comparison can tell whether it is out
// of date. Fields that a kind does not use keep their defaults.
ShapeKey physics3d::KeyOf(const Collider& collider) {
    ShapeKey key;
    key.center = collider.center;
    key.scale = collider.GetTransform().LossyScale();
    switch (collider.ShapeKind()) {
    case Collider::Shape::Box: key.dims = static_cast<const BoxCollider&>(collider).size; break;
    case Collider::Shape::Sphere: key.dims.x = static_cast<const SphereCollider&>(collider).radius; break;
    case Collider::Shape::Capsule: {
        const auto& capsule = static_cast<const CapsuleCollider&>(collider);
        key.dims = {capsule.radius, capsule.height, 0};
        key.direction = capsule.direction;
        break;
    }
    case Collider::Shape::Mesh: key.meshVersion = static_cast<const MeshCollider&>(collider).Version(); break;
    }
    return key;
}

// Remakes the Bullet shape and refreshes the record's copies of layer, trigger flag and key. A
// mesh without indices leaves the shape null, and callers must allow for that.
void Physics3D::World::BuildShape(ColliderRec& rec) {
    const Collider& collider = *rec.collider;
    rec.key = KeyOf(collider);
    // A scale that equals nothing (NaN) is looked at again every step, as it always was.
    rec.scaleComparable = rec.key.scale == rec.key.scale;
    rec.scaleVersion = rec.scaleComparable ? collider.GetTransform().WorldVersion() : 0;
    rec.layer = collider.Object().Layer();
    rec.trigger = collider.isTrigger;
    rec.shapeStale = false;
    // The shape goes before the array, since a triangle mesh shape reads its triangles through the
    // array.
    rec.shape.reset();
    rec.meshArray.reset();
    const Vector3 s = rec.key.scale;
    rec.offset = collider.center * s;
    switch (collider.ShapeKind()) {
    case Collider::Shape::Box: {
        // Negative scales count by size: a side of 2 scaled by -3 gives a half extent of 3.
        const Vector3 half = glm::max(glm::abs(rec.key.dims * s) * 0.5f, Vector3(kMinExtent));
        auto box = std::make_unique<btBoxShape>(ToBt(half));
        // The margin may take at most half of the thinnest half extent. A box with half extents of
        // 1 gets 0.04, while one with a half extent of 0.05 gets 0.025.
        box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
        rec.shape = std::move(box);
        break;
    }
    case Collider::Shape::Sphere: {
        // A sphere cannot be stretched, so the largest axis decides: a scale of (1, -3, 2)
        // multiplies the radius by 3.
        const float scale = std::max(MaxAbs(s.x, s.y), std::fabs(s.z));
        rec.shape = std::make_unique<btSphereShape>(std::max(kMinExtent, std::fabs(rec.key.dims.x) * scale));
        break;
    }
    case Collider::Shape::Capsule: {
        const int axis = std::clamp(rec.key.direction, 0, 2);
        const float axial = std::fabs(s[axis]);
        // The two axes across the capsule: for axis 1 they are 2 and 0.
        const float radial = MaxAbs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
        const float radius = std::max(kMinExtent, std::fabs(rec.key.dims.x) * radial);
        // The component's height includes the caps, but Bullet wants the part between them. Radius
        // 0.5 and height 2 leave a cylinder of 1; a height of 0.6 is raised to 1 and leaves 0,
        // which is a sphere.
        const float height = std::max(std::fabs(rec.key.dims.y) * axial, 2.0f * radius);
        const float cylinder = height - 2.0f * radius;
        if (axis == 0) rec.shape = std::make_unique<btCapsuleShapeX>(radius, cylinder);
        else if (axis == 2) rec.shape = std::make_unique<btCapsuleShapeZ>(radius, cylinder);
        else rec.shape = std::make_unique<btCapsuleShape>(radius, cylinder);
        break;
    }
    case Collider::Shape::Mesh: {
        const auto& mesh = static_cast<const MeshCollider&>(collider);
        rec.meshVertices.clear();
        rec.meshIndices.clear();
        for (Vector3 v : mesh.Vertices()) {
            // Centre and scale go straight into the vertices, which is why the offset is set to
            // zero below.
            const Vector3 p = (v + collider.center) * s;
            rec.meshVertices.insert(rec.meshVertices.end(), {p.x, p.y, p.z});
        }
        for (std::uint32_t i : mesh.Indices()) rec.meshIndices.push_back(static_cast<int>(i));
        rec.offset = {0, 0, 0};
        if (rec.meshIndices.empty()) break;
        // Bullet's array keeps pointers into meshVertices and meshIndices and copies nothing, so
        // neither vector may change while the shape is in use.
        rec.meshArray =
            std::make_unique<btTriangleIndexVertexArray>(static_cast<int>(rec.meshIndices.size() / 3),
                                                         rec.meshIndices.data(), 3 * static_cast<int>(sizeof(int)),
                                                         static_cast<int>(rec.meshVertices.size() / 3),
                                                         rec.meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
        rec.shape = std::make_unique<btBvhTriangleMeshShape>(rec.meshArray.get(), true);
        break;
    }
    }
    if (!rec.shape) return;
    // ChildPairAllowed reads the layer and the world back from here.
    rec.shape->setUserIndex(rec.layer);
    rec.shape->setUserPointer(this);
}

// The offset was already scaled when the shape was built, so it only needs turning with the
// transform.
btTransform Physics3D::World::ColliderPose(const ColliderRec& rec) {
    const Transform& t = rec.collider->GetTransform();
    const Quaternion rotation = t.Rotation();
    return Pose(t.Position() + rotation * rec.offset, rotation);
}

void Physics3D::World::AddToWorld(std::uint32_t index) {
    ObjectRec& o = objects[index];
    // The user index is the way back from a Bullet object to its record, for queries among others.
    o.object->setUserIndex(static_cast<int>(index));
    if (auto* body = btRigidBody::upcast(o.object.get())) {
        // The objects share one group and a full mask, so Bullet's own group bits tell none of
        // them apart.
        dynamics->addRigidBody(body, 1, -1);
    } else {
        dynamics->addCollisionObject(o.object.get(), 1, -1);
    }
    o.inWorld = true;
    dormancyStale = true;
    // Only a body can complete a joint.
    if (liveJoints != 0 && o.body) jointsStale = true;
}

// The old object leaves the world and is destroyed before any shape is remade, because it still
// points at them. Shapes that are not stale are reused. Members without a shape are left out of
// shapeMembers but stay members.
void Physics3D::World::Build(std::uint32_t index) {
    RemoveFromWorld(index);
    ObjectRec& o = objects[index];
    o.object.reset();
    o.compound.reset();
    o.shapeMembers.clear();
    o.memberPoses.clear();
    o.membersBelow = false;
    for (std::uint32_t m : o.members) {
        ColliderRec& rec = colliders[m];
        if (rec.shapeStale || !rec.shape) BuildShape(rec);
        if (rec.shape) o.shapeMembers.push_back(m);
    }
    o.layerBits = 0;
    for (std::uint32_t m : o.shapeMembers) o.layerBits |= Layers::Bit(colliders[m].layer);
    o.collideMask = MaskOf(o.layerBits);
    if (o.body) BuildBody(index);
    else BuildLone(index);
}

// Builds the object for a collider that is not part of a body: a static one, a mesh or a trigger.
// The record must hold its one collider in members.
void Physics3D::World::BuildLone(std::uint32_t index) {
    ObjectRec& o = objects[index];
    const ColliderRec& rec = colliders[o.members.front()];
    o.trigger = rec.collider->isTrigger;
    o.kind = KindOf(o.attachedBody);
    if (o.shapeMembers.empty()) return; // an empty mesh: nothing to meet
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(rec.shape.get());
    object->setFriction(kFriction);
    if (o.trigger) {
        // A trigger meets things without pushing them. It counts as kinematic when it rides on a
        // body, since it then moves with it.
        object->setCollisionFlags(
            btCollisionObject::CF_NO_CONTACT_RESPONSE |
            (o.kind == Kind::Static ? btCollisionObject::CF_STATIC_OBJECT : btCollisionObject::CF_KINEMATIC_OBJECT));
        // Bullet skips a pair when both objects are inactive. A trigger that stays active is still
        // tested against a sleeping body.
        object->forceActivationState(DISABLE_DEACTIVATION);
    }
    if (rec.collider->ShapeKind() == Collider::Shape::Mesh) {
        // Meshes are concave; Bullet smooths nothing here, but keep contacts on the face.
        object->setCollisionFlags(object->getCollisionFlags() | btCollisionObject::CF_STATIC_OBJECT);
    }
    if (!o.trigger) {
        // Asleep, as Bullet keeps its own static bodies: its per-step bounds refresh passes them
        // by, and PushPoses refreshes one that moved.
        object->setActivationState(ISLAND_SLEEPING);
    }
    object->setWorldTransform(ColliderPose(rec));
    const Transform& t = rec.collider->GetTransform();
    // These hold the transform's pose, not the collider's with its centre offset, because
    // PushPoses compares them with the transform.
    o.lastPosition = t.Position();
    o.lastRotation = t.Rotation();
    o.object = std::move(object);
    AddToWorld(index);
}

// Gives the collider's pose in the body's rotated frame, in world units. It climbs from the
// collider, applying each local scale, rotation and position, and stops short of the body, whose
// scale is applied at the end: a child at x = 1 under a body scaled by 2 ends at x = 2.
// DetectChanges repeats the same arithmetic, so an unmoved child compares exactly equal.
std::pair<Vector3, Quaternion> Physics3D::World::RelativePose(const Transform& bodyT, const Transform& colliderT) {
    Vector3 position{0, 0, 0};
    Quaternion rotation{1, 0, 0, 0};
    for (const Transform* n = &colliderT; n && n != &bodyT; n = n->Parent()) {
        position = n->LocalPosition() + n->LocalRotation() * (n->LocalScale() * position);
        rotation = n->LocalRotation() * rotation;
    }
    return {bodyT.LossyScale() * position, rotation};
}

// Builds the rigid body with its origin at the centre of mass, as Bullet requires, and keeps in
// offset the pose of that frame relative to the transform. Velocities, mass data and the values
// that DetectChanges compares are copied between component and record here.
void Physics3D::World::BuildBody(std::uint32_t index) {
    ObjectRec& o = objects[index];
    Rigidbody& rb = *o.body;
    const Transform& t = rb.GetTransform();
    const bool wasKinematic = o.builtKinematic;
    const bool dynamic = !rb.isKinematic;
    // Bullet takes a mass of zero to mean an immovable body, so a dynamic one needs a little.
    const float mass = std::max(rb.mass, 1.0e-6f);
    o.kind = dynamic ? Kind::Dynamic : Kind::Kinematic;
    o.trigger = false;

    btCollisionShape* shape = &emptyShape;
    // For a body without shapes: the inertia of a solid cube with sides of 1, whose mass * (1 + 1)
    // / 12 is mass / 6.
    btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f);
    o.offset.setIdentity();
    o.turnKept = false;
    for (std::uint32_t m : o.shapeMembers) {
        const Transform& member = colliders[m].collider->GetTransform();
        o.memberPoses.push_back(RelativePose(t, member));
        o.membersBelow = o.membersBelow || &member != &t;
    }
    auto childPose = [&](std::size_t i) {
        const ColliderRec& rec = colliders[o.shapeMembers[i]];
        const auto& [position, rotation] = o.memberPoses[i];
        return Pose(position + rotation * rec.offset, rotation);
    };
    // A single shape needs no compound. The body's frame is moved onto the shape, so the
    // collider's centre becomes the centre of mass.
    if (o.shapeMembers.size() == 1) {
        shape = colliders[o.shapeMembers[0]].shape.get();
        o.offset = childPose(0);
        shape->calculateLocalInertia(mass, inertia);
    } else if (o.shapeMembers.size() > 1) {
        o.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(o.shapeMembers.size()));
        std::vector<btScalar>& masses = massScratch;
        masses.clear();
        double total = 0;
        for (std::size_t i = 0; i < o.shapeMembers.size(); ++i) {
            btCollisionShape* child = colliders[o.shapeMembers[i]].shape.get();
            o.compound->addChildShape(childPose(i), child);
            masses.push_back(static_cast<btScalar>(ShapeVolume(*child)));
            total += double(masses.back());
        }
        for (btScalar& m : masses) {
            // Each child gets its share by volume: volumes 1 and 3 in a body of mass 8 take 2 and
            // 6. Without any volume the mass is split evenly, so the weights never add up to zero.
            m = total > 0 ? static_cast<btScalar>(double(m) / total * double(mass))
                          : mass / static_cast<btScalar>(masses.size());
        }
        btTransform principal;
        o.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        const btTransform inverse = principal.inverse();
        for (int i = 0; i < o.compound->getNumChildShapes(); ++i) {
            // The children are restated relative to the principal axes, where the inertia is
            // diagonal. The bounds are left alone here and recomputed once after the loop.
            o.compound->updateChildTransform(i, inverse * o.compound->getChildTransform(i), false);
        }
        o.compound->recalculateLocalAabb();
        o.offset = principal;
        shape = o.compound.get();
    }
    // WriteBack uses the inverse to get from Bullet's centre of mass pose back to the transform's.
    o.offsetInverse = o.offset.inverse();

    btRigidBody::btRigidBodyConstructionInfo info(dynamic ? mass : 0.0f, nullptr, shape,
                                                  dynamic ? inertia : btVector3(0, 0, 0));
    info.m_friction = kFriction;
    auto body = std::make_unique<btRigidBody>(info);
    o.lastPosition = t.Position();
    o.lastRotation = t.Rotation();
    // This comes before the kinematic flag is set. For a kinematic body Bullet would keep the
    // earlier pose as the start of the motion and derive a velocity from the jump.
    body->setCenterOfMassTransform(Pose(o.lastPosition, o.lastRotation) * o.offset);
    if (dynamic) {
        // A body that was kinematic starts from rest when it turns dynamic, unless a velocity was
        // set for it in the meantime. Other rebuilds carry the velocity on.
        if (wasKinematic && !rb.velocityChanged) {
            rb.velocity = {0, 0, 0};
            rb.angularVelocity = {0, 0, 0};
        }
        body->setLinearVelocity(ToBt(rb.velocity));
        body->setAngularVelocity(ToBt(rb.angularVelocity));
        rb.velocityChanged = false;
        // The flag must be there before AddToWorld, as Bullet gives world gravity to a dynamic
        // body when it is added.
        if (!rb.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    } else {
        body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet derives a kinematic body's velocity from its poses only while it is not asleep.
        body->forceActivationState(DISABLE_DEACTIVATION);
    }
    o.dormant = false;
    o.dormantPoseStale = false;
    rb.velocityFromPoses = false;
    // The raw mass is stored, not the clamped one, so that a mass of zero does not look changed on
    // every check.
    o.builtMass = rb.mass;
    o.builtKinematic = rb.isKinematic;
    o.builtGravity = rb.useGravity;
    o.object = std::move(body);
    AddToWorld(index);
    auto* added = static_cast<btRigidBody*>(o.object.get());
    if (dynamic && !rb.useGravity) added->setGravity(btVector3(0, 0, 0));

    // Zero stands for a mass that nothing can move, so a kinematic body reports zero here and for
    // its inertia.
    rb.inverseMass = dynamic ? 1.0f / mass : 0.0f;
    rb.localCenterOfMass = FromBt(o.offset.getOrigin());
    rb.inertiaRotation = FromBt(o.offset.getRotation());
    rb.inverseInertia = dynamic ? FromBt(added->getInvInertiaDiagLocal()) : Vector3{0, 0, 0};
    rb.sleeping = false;
    // Triggers riding on this body take its kind.
    if (wasKinematic != rb.isKinematic) structureDirty = true;
}

} // namespace vexa
