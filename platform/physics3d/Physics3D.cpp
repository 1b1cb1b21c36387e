#include "platform/physics3d/Physics3D.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/Collision.h"
#include "platform/physics3d/Layers.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <glm/geometric.hpp>
#include <nlohmann/json.hpp>

namespace vexa {

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;
// Manifold points closer than this count as touching (Bullet keeps points up to 0.02 apart).
constexpr float kTouchDistance = 0.01f;
// Longer rays lose all precision in the float build (1e20 hits nothing at all).
constexpr float kMaxRayLength = 1.0e5f;
constexpr float kFriction = 0.6f;
constexpr float kMinExtent = 1.0e-4f;
constexpr float kBoxMargin = 0.04f;

btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
Quaternion FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
btTransform Pose(Vector3 position, Quaternion rotation) {
    return btTransform(ToBt(glm::normalize(rotation)), ToBt(position));
}

using Vec3d = glm::dvec3;
Vec3d ToD(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btVector3 FromD(const Vec3d& v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

// The layer matrix of the world that is stepping; Bullet's compound filters are free functions.
const std::array<std::uint32_t, Layers::kCount>* activeMatrix = nullptr;

bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
    const int la = a->getUserIndex();
    const int lb = b->getUserIndex();
    if (!activeMatrix || la < 0 || lb < 0 || la >= Layers::kCount || lb >= Layers::kCount) return true;
    return ((*activeMatrix)[static_cast<std::size_t>(la)] & Layers::Bit(lb)) != 0;
}

enum class Kind : std::uint8_t { Static, Kinematic, Dynamic };

// What a collider's shape was built from; a change rebuilds it.
struct ShapeKey {
    Vector3 center{0, 0, 0};
    Vector3 dims{0, 0, 0};
    Vector3 scale{1, 1, 1};
    int direction = 1;
    std::uint32_t meshVersion = 0;
    friend bool operator==(const ShapeKey&, const ShapeKey&) = default;
};

ShapeKey KeyOf(const Collider& collider) {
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

float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }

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

// Closest point to p on the segment a-b.
Vec3d ClosestOnSegment(const Vec3d& p, const Vec3d& a, const Vec3d& b) {
    const Vec3d ab = b - a;
    const double len2 = glm::dot(ab, ab);
    const double t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.0, 1.0) : 0.0;
    return a + ab * t;
}

void CapsuleSegment(const btCapsuleShape& capsule, Vec3d& a, Vec3d& b) {
    Vec3d axis{0, 0, 0};
    axis[capsule.getUpAxis()] = capsule.getHalfHeight();
    a = -axis;
    b = axis;
}

// Ray against a sphere at the origin; false when the origin is inside (containment is not a hit).
bool RaySphere(const Vec3d& o, const Vec3d& d, double r, double& t, Vec3d& n) {
    const double c = glm::dot(o, o) - r * r;
    if (c <= 0) return false;
    const double b = glm::dot(o, d);
    if (b > 0) return false;
    const double disc = b * b - c;
    if (disc < 0) return false;
    t = -b - std::sqrt(disc);
    n = (o + d * t) / r;
    return true;
}

bool RayBox(const Vec3d& o, const Vec3d& d, const Vec3d& h, double& t, Vec3d& n) {
    if (std::fabs(o.x) <= h.x && std::fabs(o.y) <= h.y && std::fabs(o.z) <= h.z) return false;
    double tmin = -1e300;
    double tmax = 1e300;
    int axis = -1;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-15) {
            if (o[i] < -h[i] || o[i] > h[i]) return false;
            continue;
        }
        double t1 = (-h[i] - o[i]) / d[i];
        double t2 = (h[i] - o[i]) / d[i];
        if (t1 > t2) std::swap(t1, t2);
        if (t1 > tmin) {
            tmin = t1;
            axis = i;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0 || tmin < 0) return false;
    t = tmin;
    n = Vec3d{0, 0, 0};
    n[axis] = d[axis] > 0 ? -1.0 : 1.0;
    return true;
}

bool RayCapsule(const Vec3d& o, const Vec3d& d, const Vec3d& pa, const Vec3d& pb, double r, double& t,
                Vec3d& n) {
    const Vec3d onAxis = ClosestOnSegment(o, pa, pb);
    if (glm::dot(o - onAxis, o - onAxis) <= r * r) return false;
    const Vec3d ba = pb - pa;
    const Vec3d oa = o - pa;
    const double baba = glm::dot(ba, ba);
    const double bard = glm::dot(ba, d);
    const double baoa = glm::dot(ba, oa);
    const double a = baba - bard * bard;
    bool found = false;
    double best = 1e300;
    if (a > 1e-12 * std::max(baba, 1e-12)) {
        const double b = baba * glm::dot(d, oa) - baoa * bard;
        const double c = baba * glm::dot(oa, oa) - baoa * baoa - r * r * baba;
        const double h = b * b - a * c;
        if (h >= 0) {
            const double tc = (-b - std::sqrt(h)) / a;
            const double y = baoa + tc * bard;
            if (tc >= 0 && y > 0 && y < baba) {
                best = tc;
                found = true;
            }
        }
    }
    // The caps (also the only candidates for a ray along the axis).
    for (const Vec3d& centre : {pa, pb}) {
        double tc = 0;
        Vec3d unused;
        if (RaySphere(o - centre, d, r, tc, unused) && tc < best) {
            best = tc;
            found = true;
        }
    }
    if (!found) return false;
    t = best;
    const Vec3d p = o + d * t;
    n = glm::normalize(p - ClosestOnSegment(p, pa, pb));
    return true;
}

struct ContactEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    Ref<Rigidbody> bodyA;
    Ref<Rigidbody> bodyB;
    Vector3 point;
    Vector3 normalOnB; // from b towards a
    Vector3 velocityA;
    Vector3 velocityB;
    bool trigger;
};

// Calls `call` on every live component of `object`, including those added by earlier calls.
template <typename Call>
void ForEachComponent(SceneObject& object, Call&& call) {
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        if (object.IsDestroyed()) return;
        Component* c = object.Components()[i].get();
        if (!c->LifecycleState().destroyed) call(*c);
    }
}

struct Cache {
    Engine* engine = nullptr;
    Physics3D* system = nullptr;
};
Cache cache;

} // namespace

struct Physics3D::World {
    struct ColliderRec {
        Collider* collider = nullptr; // nullptr: a free slot
        std::uint32_t serial = 0;     // never reused: names the collider in contact pairs
        std::uint32_t object = kNone; // the world object that holds its shape
        ShapeKey key;
        int layer = 0;
        bool trigger = false;
        bool shapeStale = true;
        Vector3 offset{0, 0, 0}; // the scaled centre, in the collider object's frame
        std::unique_ptr<btCollisionShape> shape;
        std::unique_ptr<btTriangleIndexVertexArray> meshArray;
        std::vector<float> meshVertices;
        std::vector<int> meshIndices;
    };

    // One collision object in Bullet: a body (with its member colliders) or a lone static or
    // trigger collider.
    struct ObjectRec {
        bool live = false;
        Rigidbody* body = nullptr;          // set for bodies
        std::uint32_t attachedBody = kNone; // a trigger's body, which it moves with
        Kind kind = Kind::Static;
        bool trigger = false;
        std::vector<std::uint32_t> members;      // a body's colliders, by serial; a lone collider
        std::vector<std::uint32_t> shapeMembers; // members with a shape, in compound child order
        std::vector<std::pair<Vector3, Quaternion>> memberPoses; // collider object poses in the body frame
        std::unique_ptr<btCollisionObject> object;
        std::unique_ptr<btCompoundShape> compound;
        btTransform offset = btTransform::getIdentity(); // scene object pose -> collision object pose
        btTransform offsetInverse = btTransform::getIdentity();
        std::uint32_t layerBits = 0;
        std::uint32_t collideMask = 0;
        bool dirty = false;
        bool inWorld = false;
        Vector3 lastPosition{0, 0, 0};
        Quaternion lastRotation{1, 0, 0, 0};
        // The transform's world version when its pose last matched lastPosition/lastRotation (0:
        // look again): PushPoses passes by what has not moved without working out its pose.
        std::uint64_t seenVersion = 0;
        bool writePose = false; // a MovePosition/MoveRotation that the Transform must follow
        Vector3 stepStartVelocity{0, 0, 0};
        float builtMass = 0;
        bool builtKinematic = false;
        bool builtGravity = true;
        // A kinematic body asleep in Bullet (nothing can pair with it). Bullet's world transform and
        // its interpolation transform are then kept here, as Bullet would hold them if it were awake:
        // the pose last pushed, and the pose of the last step (with the one before it, from which
        // the step's velocities follow).
        bool dormant = false;
        bool dormantPoseStale = false;
        btTransform pushedPose = btTransform::getIdentity();
        btTransform stepPose = btTransform::getIdentity();
        btTransform stepStartPose = btTransform::getIdentity();
    };

    struct Filter final : btOverlapFilterCallback {
        explicit Filter(const World& w) : world(w) {}
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override {
            const int a = static_cast<const btCollisionObject*>(proxy0->m_clientObject)->getUserIndex();
            const int b = static_cast<const btCollisionObject*>(proxy1->m_clientObject)->getUserIndex();
            if (a < 0 || b < 0) return false;
            return world.PairAllowed(static_cast<std::uint32_t>(a), static_cast<std::uint32_t>(b));
        }
        const World& world;
    };

    Filter filter{*this};
    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> dynamics;
    btEmptyShape emptyShape;
    btSphereShape querySphere{1.0f};
    btCollisionObject queryObject;

    std::array<std::uint32_t, Layers::kCount> matrix{};
    Vector3 gravity{0, -9.81f, 0};

    std::vector<ColliderRec> colliders;
    std::vector<std::uint32_t> freeColliders;
    std::vector<ObjectRec> objects;
    std::vector<std::uint32_t> freeObjects;
    std::vector<std::uint32_t> dirty;
    std::size_t liveColliders = 0;
    std::size_t liveObjects = 0;
    std::uint32_t nextSerial = 1;
    bool structureDirty = false;
    bool resetPending = false;
    bool aabbsStale = false; // bodies moved in the last step; the queries need fresh bounds
    std::uint32_t dormantLayers = 0;             // the layers of the sleeping kinematic bodies
    std::vector<std::uint32_t> dormantStale;     // sleeping bodies whose pose Bullet has not seen
    float lastStep = GameClock::kFixedDeltaTime; // for the velocities of sleeping bodies

    struct Touch {
        std::uint64_t key; // the two serials, lower first
        int manifold;
        int point;
        friend bool operator<(const Touch& a, const Touch& b) { return a.key < b.key; }
    };
    std::vector<std::uint64_t> touching; // sorted pair keys of the last step
    std::vector<Touch> touchingNow;
    std::vector<std::uint64_t> touchingNext;
    std::vector<ContactEvent> events;
    std::vector<ContactEvent> dispatching;
    std::vector<std::uint32_t> scratch;
    std::vector<std::uint32_t> queryHits;
    std::vector<std::uint32_t> nested; // dynamic bodies with a parent, in the write-back pass

    World() {
        matrix.fill(Layers::kAll);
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
    }
    static constexpr std::size_t kListRoom = 512;

    ~World() {
        for (std::uint32_t i = 0; i < objects.size(); ++i) RemoveFromWorld(i);
        for (ColliderRec& rec : colliders) {
            if (rec.collider) rec.collider->system = nullptr;
        }
        for (ObjectRec& obj : objects) {
            if (obj.body) obj.body->system = nullptr;
        }
    }

    void CreateBullet() {
        dynamics.reset();
        solver.reset();
        broadphase.reset();
        dispatcher.reset();
        // The configuration holds only the algorithm tables and the memory pools (megabytes,
        // zeroed when made), all free again once the world is gone: one serves every world.
        if (!config) config = std::make_unique<btDefaultCollisionConfiguration>();
        dispatcher = std::make_unique<btCollisionDispatcher>(config.get());
        broadphase = std::make_unique<btDbvtBroadphase>();
        solver = std::make_unique<btSequentialImpulseConstraintSolver>();
        dynamics = std::make_unique<btDiscreteDynamicsWorld>(dispatcher.get(), broadphase.get(), solver.get(),
                                                             config.get());
        dynamics->getPairCache()->setOverlapFilterCallback(&filter);
        // Static AABBs are refreshed when they move; the rest after every step, for the queries.
        dynamics->setForceUpdateAllAabbs(false);
        dynamics->setGravity(ToBt(gravity));
    }

    void Activate() {
        activeMatrix = &matrix;
        gCompoundChildShapePairCallback = &ChildPairAllowed;
        gCompoundCompoundChildShapePairCallback = &ChildPairAllowed;
    }

    static bool Gone(const Component& c) { return c.LifecycleState().destroyed; }

    // ---- pair rules ----

    std::uint32_t BodyOf(std::uint32_t index) const {
        const ObjectRec& o = objects[index];
        return o.body ? index : o.attachedBody;
    }

    bool PairAllowed(std::uint32_t a, std::uint32_t b) const {
        if (a >= objects.size() || b >= objects.size() || a == b) return false;
        const ObjectRec& oa = objects[a];
        const ObjectRec& ob = objects[b];
        const std::uint32_t bodyA = BodyOf(a);
        if (bodyA != kNone && bodyA == BodyOf(b)) return false;
        if (oa.kind == Kind::Static && ob.kind == Kind::Static) return false;
        if (!oa.trigger && !ob.trigger && oa.kind != Kind::Dynamic && ob.kind != Kind::Dynamic) return false;
        return (oa.layerBits & ob.collideMask) != 0;
    }

    std::uint32_t MaskOf(std::uint32_t layerBits) const {
        std::uint32_t mask = 0;
        for (int l = 0; l < Layers::kCount; ++l) {
            if (layerBits & Layers::Bit(l)) mask |= matrix[static_cast<std::size_t>(l)];
        }
        return mask;
    }

    // ---- slots ----

    std::uint32_t NewObject() {
        std::uint32_t index;
        if (!freeObjects.empty()) {
            index = freeObjects.back();
            freeObjects.pop_back();
        } else {
            index = static_cast<std::uint32_t>(objects.size());
            objects.emplace_back();
        }
        objects[index] = ObjectRec{};
        objects[index].live = true;
        ++liveObjects;
        return index;
    }

    void FreeObject(std::uint32_t index) {
        RemoveFromWorld(index);
        objects[index] = ObjectRec{};
        freeObjects.push_back(index);
        --liveObjects;
    }

    void MarkDirty(std::uint32_t index) {
        if (index == kNone) return;
        ObjectRec& o = objects[index];
        if (o.dirty) return;
        o.dirty = true;
        dirty.push_back(index);
    }

    void RemoveFromWorld(std::uint32_t index) {
        ObjectRec& o = objects[index];
        if (!o.inWorld || !o.object) return;
        if (auto* body = btRigidBody::upcast(o.object.get())) {
            dynamics->removeRigidBody(body);
        } else {
            dynamics->removeCollisionObject(o.object.get());
        }
        o.inWorld = false;
    }

    // Takes the collider out of whatever object holds it.
    void Detach(std::uint32_t colliderIndex) {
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
            MarkDirty(holder);
        } else {
            FreeObject(holder);
        }
    }

    // ---- structure ----

    std::uint32_t FindOwner(const Collider& collider) const {
        if (collider.ShapeKind() == Collider::Shape::Mesh) return kNone;
        for (const Transform* t = &collider.GetTransform(); t; t = t->Parent()) {
            for (const auto& component : t->Object().Components()) {
                auto* body = dynamic_cast<Rigidbody*>(component.get());
                if (body && body->system && !Gone(*body)) return body->slot;
            }
        }
        return kNone;
    }

    // The kind a body is about to have (it may not be built yet); static for no body.
    Kind KindOf(std::uint32_t body) const {
        if (body == kNone || !objects[body].body) return Kind::Static;
        return objects[body].body->isKinematic ? Kind::Kinematic : Kind::Dynamic;
    }

    void Place(std::uint32_t colliderIndex) {
        ColliderRec& rec = colliders[colliderIndex];
        const std::uint32_t owner = FindOwner(*rec.collider);
        const bool lone = rec.collider->isTrigger || owner == kNone ||
                          rec.collider->ShapeKind() == Collider::Shape::Mesh;
        if (lone) {
            if (rec.object != kNone && !objects[rec.object].body) {
                ObjectRec& o = objects[rec.object];
                const Kind kind = KindOf(owner);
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
        auto at =
            std::lower_bound(body.members.begin(), body.members.end(), serial,
                             [this](std::uint32_t m, std::uint32_t s) { return colliders[m].serial < s; });
        body.members.insert(at, colliderIndex);
        colliders[colliderIndex].object = owner;
        RemoveFromWorld(owner);
        body.object.reset();
        body.compound.reset();
        MarkDirty(owner);
    }

    void Flush() {
        if (resetPending) Reset();
        if (structureDirty) {
            structureDirty = false;
            for (std::uint32_t i = 0; i < colliders.size(); ++i) {
                if (colliders[i].collider) Place(i);
            }
        }
        for (std::size_t i = 0; i < dirty.size(); ++i) {
            const std::uint32_t index = dirty[i];
            ObjectRec& o = objects[index];
            if (!o.live || !o.dirty) continue;
            o.dirty = false;
            Build(index);
        }
        dirty.clear();
    }

    // After a scene load that kept some physics objects: a fresh Bullet world all the same.
    void Reset() {
        resetPending = false;
        for (std::uint32_t i = 0; i < objects.size(); ++i) RemoveFromWorld(i);
        for (ObjectRec& o : objects) {
            o.object.reset();
            o.compound.reset();
        }
        CreateBullet();
        // Objects kept across the load go back in, in slot order.
        for (std::uint32_t i = 0; i < objects.size(); ++i) {
            if (objects[i].live) MarkDirty(i);
        }
        touching.clear();
        dormantStale.clear();
    }

    // ---- building ----

    void BuildShape(ColliderRec& rec) {
        const Collider& collider = *rec.collider;
        rec.key = KeyOf(collider);
        rec.layer = collider.Object().Layer();
        rec.trigger = collider.isTrigger;
        rec.shapeStale = false;
        rec.shape.reset();
        rec.meshArray.reset();
        const Vector3 s = rec.key.scale;
        rec.offset = collider.center * s;
        switch (collider.ShapeKind()) {
        case Collider::Shape::Box: {
            const Vector3 half = glm::max(glm::abs(rec.key.dims * s) * 0.5f, Vector3(kMinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            box->setMargin(std::min(kBoxMargin, 0.5f * std::min({half.x, half.y, half.z})));
            rec.shape = std::move(box);
            break;
        }
        case Collider::Shape::Sphere: {
            const float scale = std::max(MaxAbs(s.x, s.y), std::fabs(s.z));
            rec.shape =
                std::make_unique<btSphereShape>(std::max(kMinExtent, std::fabs(rec.key.dims.x) * scale));
            break;
        }
        case Collider::Shape::Capsule: {
            const int axis = std::clamp(rec.key.direction, 0, 2);
            const float axial = std::fabs(s[axis]);
            const float radial = MaxAbs(s[(axis + 1) % 3], s[(axis + 2) % 3]);
            const float radius = std::max(kMinExtent, std::fabs(rec.key.dims.x) * radial);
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
                const Vector3 p = (v + collider.center) * s;
                rec.meshVertices.insert(rec.meshVertices.end(), {p.x, p.y, p.z});
            }
            for (std::uint32_t i : mesh.Indices()) rec.meshIndices.push_back(static_cast<int>(i));
            rec.offset = {0, 0, 0};
            if (rec.meshIndices.empty()) break;
            rec.meshArray = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(rec.meshIndices.size() / 3), rec.meshIndices.data(),
                3 * static_cast<int>(sizeof(int)), static_cast<int>(rec.meshVertices.size() / 3),
                rec.meshVertices.data(), 3 * static_cast<int>(sizeof(float)));
            rec.shape = std::make_unique<btBvhTriangleMeshShape>(rec.meshArray.get(), true);
            break;
        }
        }
        if (rec.shape) rec.shape->setUserIndex(rec.layer);
    }

    // The collider's world pose (its centre included).
    static btTransform ColliderPose(const ColliderRec& rec) {
        const Transform& t = rec.collider->GetTransform();
        const Quaternion rotation = t.Rotation();
        return Pose(t.Position() + rotation * rec.offset, rotation);
    }

    void AddToWorld(std::uint32_t index) {
        ObjectRec& o = objects[index];
        o.object->setUserIndex(static_cast<int>(index));
        if (auto* body = btRigidBody::upcast(o.object.get())) {
            dynamics->addRigidBody(body, 1, -1);
        } else {
            dynamics->addCollisionObject(o.object.get(), 1, -1);
        }
        o.inWorld = true;
    }

    void Build(std::uint32_t index) {
        RemoveFromWorld(index);
        ObjectRec& o = objects[index];
        o.object.reset();
        o.compound.reset();
        o.shapeMembers.clear();
        o.memberPoses.clear();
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

    void BuildLone(std::uint32_t index) {
        ObjectRec& o = objects[index];
        const ColliderRec& rec = colliders[o.members.front()];
        o.trigger = rec.collider->isTrigger;
        o.kind = KindOf(o.attachedBody);
        if (o.shapeMembers.empty()) return; // an empty mesh: nothing to meet
        auto object = std::make_unique<btCollisionObject>();
        object->setCollisionShape(rec.shape.get());
        object->setFriction(kFriction);
        if (o.trigger) {
            object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                      (o.kind == Kind::Static ? btCollisionObject::CF_STATIC_OBJECT
                                                              : btCollisionObject::CF_KINEMATIC_OBJECT));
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
        o.lastPosition = t.Position();
        o.lastRotation = t.Rotation();
        o.object = std::move(object);
        AddToWorld(index);
    }

    // A collider object's pose in the body object's (unscaled) frame, from the local transforms
    // between them: it only changes when one of those does, whatever the body does in the world.
    static std::pair<Vector3, Quaternion> RelativePose(const Transform& bodyT, const Transform& colliderT) {
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        for (const Transform* n = &colliderT; n && n != &bodyT; n = n->Parent()) {
            position = n->LocalPosition() + n->LocalRotation() * (n->LocalScale() * position);
            rotation = n->LocalRotation() * rotation;
        }
        return {bodyT.LossyScale() * position, rotation};
    }

    void BuildBody(std::uint32_t index) {
        ObjectRec& o = objects[index];
        Rigidbody& rb = *o.body;
        const Transform& t = rb.GetTransform();
        const bool wasKinematic = o.builtKinematic;
        const bool dynamic = !rb.isKinematic;
        const float mass = std::max(rb.mass, 1.0e-6f);
        o.kind = dynamic ? Kind::Dynamic : Kind::Kinematic;
        o.trigger = false;

        btCollisionShape* shape = &emptyShape;
        btVector3 inertia(mass / 6.0f, mass / 6.0f, mass / 6.0f);
        o.offset.setIdentity();
        for (std::uint32_t m : o.shapeMembers) {
            o.memberPoses.push_back(RelativePose(t, colliders[m].collider->GetTransform()));
        }
        auto childPose = [&](std::size_t i) {
            const ColliderRec& rec = colliders[o.shapeMembers[i]];
            const auto& [position, rotation] = o.memberPoses[i];
            return Pose(position + rotation * rec.offset, rotation);
        };
        if (o.shapeMembers.size() == 1) {
            shape = colliders[o.shapeMembers[0]].shape.get();
            o.offset = childPose(0);
            shape->calculateLocalInertia(mass, inertia);
        } else if (o.shapeMembers.size() > 1) {
            o.compound = std::make_unique<btCompoundShape>(true, static_cast<int>(o.shapeMembers.size()));
            std::vector<btScalar> masses;
            double total = 0;
            for (std::size_t i = 0; i < o.shapeMembers.size(); ++i) {
                btCollisionShape* child = colliders[o.shapeMembers[i]].shape.get();
                o.compound->addChildShape(childPose(i), child);
                masses.push_back(static_cast<btScalar>(ShapeVolume(*child)));
                total += double(masses.back());
            }
            for (btScalar& m : masses) {
                m = total > 0 ? static_cast<btScalar>(double(m) / total * double(mass))
                              : mass / static_cast<btScalar>(masses.size());
            }
            btTransform principal;
            o.compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
            const btTransform inverse = principal.inverse();
            for (int i = 0; i < o.compound->getNumChildShapes(); ++i) {
                o.compound->updateChildTransform(i, inverse * o.compound->getChildTransform(i), false);
            }
            o.compound->recalculateLocalAabb();
            o.offset = principal;
            shape = o.compound.get();
        }
        o.offsetInverse = o.offset.inverse();

        btRigidBody::btRigidBodyConstructionInfo info(dynamic ? mass : 0.0f, nullptr, shape,
                                                      dynamic ? inertia : btVector3(0, 0, 0));
        info.m_friction = kFriction;
        auto body = std::make_unique<btRigidBody>(info);
        o.lastPosition = t.Position();
        o.lastRotation = t.Rotation();
        body->setCenterOfMassTransform(Pose(o.lastPosition, o.lastRotation) * o.offset);
        if (dynamic) {
            if (wasKinematic && !rb.velocityChanged) {
                rb.velocity = {0, 0, 0};
                rb.angularVelocity = {0, 0, 0};
            }
            body->setLinearVelocity(ToBt(rb.velocity));
            body->setAngularVelocity(ToBt(rb.angularVelocity));
            rb.velocityChanged = false;
            if (!rb.useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        } else {
            body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            body->forceActivationState(DISABLE_DEACTIVATION);
        }
        o.dormant = false;
        o.dormantPoseStale = false;
        rb.velocityFromPoses = false;
        o.builtMass = rb.mass;
        o.builtKinematic = rb.isKinematic;
        o.builtGravity = rb.useGravity;
        o.object = std::move(body);
        AddToWorld(index);
        auto* added = static_cast<btRigidBody*>(o.object.get());
        if (dynamic && !rb.useGravity) added->setGravity(btVector3(0, 0, 0));

        rb.inverseMass = dynamic ? 1.0f / mass : 0.0f;
        rb.localCenterOfMass = FromBt(o.offset.getOrigin());
        rb.inertiaRotation = FromBt(o.offset.getRotation());
        rb.inverseInertia = dynamic ? FromBt(added->getInvInertiaDiagLocal()) : Vector3{0, 0, 0};
        rb.sleeping = false;
        // Triggers riding on this body take its kind.
        if (wasKinematic != rb.isKinematic) structureDirty = true;
    }

    // ---- per step ----

    void RemoveColliderRec(std::uint32_t index) {
        ColliderRec& rec = colliders[index];
        Detach(index);
        rec.collider->system = nullptr;
        rec = ColliderRec{};
        freeColliders.push_back(index);
        --liveColliders;
        ForgetIfEmpty();
    }

    void RemoveBodyRec(std::uint32_t index) {
        ObjectRec& o = objects[index];
        for (std::uint32_t m : o.members) colliders[m].object = kNone;
        o.members.clear();
        o.body->system = nullptr;
        FreeObject(index);
        structureDirty = true; // its colliders go to the next body up, or become static
        ForgetIfEmpty();
    }

    // With nothing left, the tables (and, after a scene load, Bullet's world) start over, so the
    // next scene is numbered and stepped exactly as if it were the first.
    void ForgetIfEmpty() {
        if (liveColliders != 0 || liveObjects != 0) return;
        colliders.clear();
        freeColliders.clear();
        objects.clear();
        freeObjects.clear();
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

    // Notices what game code changed since the last step: destroyed components, fields, layers.
    void DetectChanges() {
        for (std::uint32_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& rec = colliders[i];
            if (!rec.collider) continue;
            Collider& c = *rec.collider;
            if (Gone(c)) {
                RemoveColliderRec(i);
                continue;
            }
            if (c.isTrigger != rec.trigger) {
                rec.shapeStale = true;
                structureDirty = true;
                continue;
            }
            const int layer = c.Object().Layer();
            if (!(KeyOf(c) == rec.key)) {
                rec.shapeStale = true;
                MarkDirty(rec.object);
            } else if (layer != rec.layer) {
                rec.layer = layer;
                if (rec.shape) rec.shape->setUserIndex(layer);
                MarkDirty(rec.object); // a fresh broadphase entry, so old pairs are filtered again
            }
        }
        for (std::uint32_t i = 0; i < objects.size(); ++i) {
            ObjectRec& o = objects[i];
            if (!o.live || !o.body) continue;
            Rigidbody& rb = *o.body;
            if (Gone(rb)) {
                RemoveBodyRec(i);
                continue;
            }
            if (rb.isKinematic != o.builtKinematic || rb.mass != o.builtMass) {
                MarkDirty(i);
                continue;
            }
            if (rb.useGravity != o.builtGravity && o.inWorld) {
                auto* body = static_cast<btRigidBody*>(o.object.get());
                o.builtGravity = rb.useGravity;
                body->setFlags(rb.useGravity ? body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                                             : body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
                body->setGravity(rb.useGravity ? ToBt(gravity) : btVector3(0, 0, 0));
                body->activate();
            }
            // Child colliders moved within the body (only children need a look).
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

    // Puts to sleep the kinematic bodies that nothing in the world can pair with (no dynamic body
    // and no trigger on a layer they meet) and wakes those that something can meet again. A
    // sleeping body costs Bullet nothing per step; waking restores the transforms Bullet would have
    // had, so the body's next step is the one it would have taken awake.
    void UpdateDormancy() {
        std::uint32_t partners = 0;
        for (const ObjectRec& o : objects) {
            if (o.live && o.inWorld && (o.trigger || (o.body && o.kind == Kind::Dynamic))) partners |= o.layerBits;
        }
        dormantLayers = 0;
        for (std::uint32_t i = 0; i < objects.size(); ++i) {
            ObjectRec& o = objects[i];
            if (!o.live || !o.inWorld || !o.body || o.kind != Kind::Kinematic) continue;
            const bool alone = (o.collideMask & partners) == 0;
            if (alone && !o.dormant) Sleep(o);
            else if (!alone && o.dormant) Wake(o);
            if (o.dormant) dormantLayers |= o.layerBits;
        }
    }

    void Sleep(ObjectRec& o) {
        auto* body = static_cast<btRigidBody*>(o.object.get());
        o.dormant = true;
        o.dormantPoseStale = false;
        o.pushedPose = body->getWorldTransform();
        o.stepPose = body->getInterpolationWorldTransform();
        o.stepStartPose = o.stepPose;
        Rigidbody& rb = *o.body;
        rb.velocity = FromBt(body->getLinearVelocity());
        rb.angularVelocity = FromBt(body->getAngularVelocity());
        body->forceActivationState(ISLAND_SLEEPING);
    }

    void Wake(ObjectRec& o) {
        auto* body = static_cast<btRigidBody*>(o.object.get());
        if (o.body->velocityFromPoses) ResolveVelocity(o);
        body->setWorldTransform(o.pushedPose);
        body->setInterpolationWorldTransform(o.stepPose);
        body->setLinearVelocity(ToBt(o.body->velocity));
        body->setAngularVelocity(ToBt(o.body->angularVelocity));
        body->forceActivationState(DISABLE_DEACTIVATION);
        dynamics->updateSingleAabb(body);
        o.dormant = false;
        o.dormantPoseStale = false;
    }

    void ResolveVelocity(ObjectRec& o) {
        Rigidbody& rb = *o.body;
        rb.velocityFromPoses = false;
        btVector3 linear, angular;
        btTransformUtil::calculateVelocity(o.stepStartPose, o.stepPose, lastStep, linear, angular);
        rb.velocity = FromBt(linear);
        rb.angularVelocity = FromBt(angular);
    }

    // Before a query that can see them: the sleeping bodies' poses go into the world.
    void RefreshDormant(std::uint32_t mask) {
        if (dormantStale.empty() || (mask & dormantLayers) == 0) return;
        for (std::uint32_t index : dormantStale) {
            ObjectRec& o = objects[index];
            if (!o.live || !o.dormant || !o.dormantPoseStale) continue;
            o.dormantPoseStale = false;
            o.object->setWorldTransform(o.pushedPose);
            dynamics->updateSingleAabb(o.object.get());
        }
        dormantStale.clear();
    }

    // Moves the world to the scene's transforms (statics and kinematics that moved, teleports).
    void PushPoses() {
        for (std::uint32_t i = 0; i < objects.size(); ++i) {
            ObjectRec& o = objects[i];
            if (!o.live || !o.inWorld) continue;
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
                dynamics->updateSingleAabb(o.object.get());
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
            rb.movePosition.reset();
            rb.moveRotation.reset();
            o.writePose = o.writePose || moved;
            if (position == o.lastPosition && rotation == o.lastRotation) continue;
            o.lastPosition = position;
            o.lastRotation = rotation;
            const btTransform pose = Pose(position, rotation) * o.offset;
            if (o.dormant) {
                o.pushedPose = pose;
                if (!o.dormantPoseStale) dormantStale.push_back(static_cast<std::uint32_t>(i));
                o.dormantPoseStale = true;
                continue;
            }
            if (o.kind == Kind::Kinematic) {
                // Bullet derives the kinematic velocity from the last pose to this one.
                body->setWorldTransform(pose);
            } else {
                body->setCenterOfMassTransform(pose);
                body->activate();
            }
            dynamics->updateSingleAabb(body);
        }
    }

    void PushDynamics(float dt) {
        for (ObjectRec& o : objects) {
            if (!o.live || !o.inWorld || !o.body || o.kind != Kind::Dynamic) continue;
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
                body->setAngularVelocity(body->getAngularVelocity() +
                                         ToBt(rb.pendingAngularAcceleration * dt));
            }
            rb.pendingForce = rb.pendingTorque = rb.pendingAngularAcceleration = {0, 0, 0};
            if (body->isActive() && (rb.drag > 0 || rb.angularDrag > 0)) {
                body->setLinearVelocity(body->getLinearVelocity() *
                                        (1.0f / (1.0f + dt * std::max(rb.drag, 0.0f))));
                body->setAngularVelocity(body->getAngularVelocity() *
                                         (1.0f / (1.0f + dt * std::max(rb.angularDrag, 0.0f))));
            }
            o.stepStartVelocity = FromBt(body->getLinearVelocity());
        }
    }

    void WriteBack() {
        for (ObjectRec& o : objects) {
            if (!o.live || !o.inWorld || !o.body) continue;
            Rigidbody& rb = *o.body;
            auto* body = static_cast<btRigidBody*>(o.object.get());
            Transform& t = rb.GetTransform();
            if (o.kind == Kind::Kinematic) {
                if (o.dormant) {
                    // What Bullet's step does for an awake kinematic body, minus the arithmetic:
                    // the velocities are worked out if someone reads them.
                    o.stepStartPose = o.stepPose;
                    o.stepPose = o.pushedPose;
                    rb.velocityFromPoses = true;
                } else {
                    rb.velocity = FromBt(body->getLinearVelocity());
                    rb.angularVelocity = FromBt(body->getAngularVelocity());
                }
                if (o.writePose) {
                    t.SetPosition(o.lastPosition);
                    t.SetRotation(o.lastRotation);
                    o.lastPosition = t.Position();
                    o.lastRotation = t.Rotation();
                    o.writePose = false;
                }
                continue;
            }
            rb.velocity = FromBt(body->getLinearVelocity());
            rb.angularVelocity = FromBt(body->getAngularVelocity());
            rb.sleeping = !body->isActive();
            if (t.Parent()) nested.push_back(static_cast<std::uint32_t>(&o - objects.data()));
            if (rb.sleeping && !o.writePose) continue;
            o.writePose = false;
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
        // A body below another body that was written after it has been carried along: put it back.
        for (std::uint32_t index : nested) {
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

    std::uint32_t ColliderAt(const btCollisionObject* object, int childIndex) const {
        const int index = object->getUserIndex();
        if (index < 0) return kNone;
        const ObjectRec& o = objects[static_cast<std::size_t>(index)];
        if (o.shapeMembers.empty()) return kNone;
        if (!o.compound) return o.shapeMembers.front();
        if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= o.shapeMembers.size()) return kNone;
        return o.shapeMembers[static_cast<std::size_t>(childIndex)];
    }

    Vector3 VelocityOf(std::uint32_t objectIndex) const {
        const std::uint32_t bodyIndex = BodyOf(objectIndex);
        if (bodyIndex == kNone) return {0, 0, 0};
        const ObjectRec& o = objects[bodyIndex];
        if (o.kind == Kind::Dynamic) return o.stepStartVelocity;
        if (!o.object) return {0, 0, 0};
        return FromBt(static_cast<const btRigidBody*>(o.object.get())->getLinearVelocity());
    }

    Rigidbody* RigidbodyOf(std::uint32_t objectIndex) const {
        const std::uint32_t bodyIndex = BodyOf(objectIndex);
        return bodyIndex == kNone ? nullptr : objects[bodyIndex].body;
    }

    void CollectContacts() {
        touchingNow.clear();
        const int manifolds = dispatcher->getNumManifolds();
        for (int i = 0; i < manifolds; ++i) {
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
            for (int j = 0; j < m->getNumContacts(); ++j) {
                const btManifoldPoint& p = m->getContactPoint(j);
                if (p.getDistance() > kTouchDistance) continue;
                const std::uint32_t ca = ColliderAt(m->getBody0(), p.m_index0);
                const std::uint32_t cb = ColliderAt(m->getBody1(), p.m_index1);
                if (ca == kNone || cb == kNone) continue;
                const std::uint32_t sa = colliders[ca].serial;
                const std::uint32_t sb = colliders[cb].serial;
                touchingNow.push_back({(std::uint64_t{std::min(sa, sb)} << 32) | std::max(sa, sb), i, j});
            }
        }
        // By pair, first point first: events go out in pair order, one per pair. Points were pushed in
        // (manifold, point) order, so sorting on that as well keeps them as a stable sort would,
        // without the stable sort's scratch buffer on every step.
        std::sort(touchingNow.begin(), touchingNow.end(), [](const Touch& a, const Touch& b) {
            if (a.key != b.key) return a.key < b.key;
            return a.manifold != b.manifold ? a.manifold < b.manifold : a.point < b.point;
        });
        std::vector<std::uint64_t>& now = touchingNext;
        now.clear();
        for (const Touch& t : touchingNow) {
            if (!now.empty() && now.back() == t.key) continue;
            now.push_back(t.key);
            if (std::binary_search(touching.begin(), touching.end(), t.key)) continue;
            const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(t.manifold);
            const btManifoldPoint& p = m->getContactPoint(t.point);
            const auto oa = static_cast<std::uint32_t>(m->getBody0()->getUserIndex());
            const auto ob = static_cast<std::uint32_t>(m->getBody1()->getUserIndex());
            const std::uint32_t ca = ColliderAt(m->getBody0(), p.m_index0);
            const std::uint32_t cb = ColliderAt(m->getBody1(), p.m_index1);
            events.push_back(ContactEvent{colliders[ca].collider, colliders[cb].collider, RigidbodyOf(oa),
                                          RigidbodyOf(ob),
                                          FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                          FromBt(p.m_normalWorldOnB), VelocityOf(oa), VelocityOf(ob),
                                          objects[oa].trigger || objects[ob].trigger});
        }
        touching.swap(now);
    }

    // ---- queries ----

    bool Visible(const ColliderRec& rec, std::uint32_t mask) const {
        return rec.collider && rec.shape && (Layers::Bit(rec.layer) & mask) != 0 && !Gone(*rec.collider);
    }

    btTransform ShapePose(const ObjectRec& o, std::size_t k) const {
        return o.compound ? o.object->getWorldTransform() * o.compound->getChildTransform(static_cast<int>(k))
                          : o.object->getWorldTransform();
    }

    struct RayQuery final : btCollisionWorld::RayResultCallback {
        RayQuery(const World& w, const btVector3& o, const btVector3& d, float len, std::uint32_t m, bool t)
            : world(w), origin(o), direction(d), length(len), mask(m), triggers(t), best(len) {
            m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
        }

        bool needsCollision(btBroadphaseProxy* proxy) const override {
            const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            if (object->getUserIndex() < 0) return false;
            const ObjectRec& o = world.objects[static_cast<std::size_t>(object->getUserIndex())];
            if ((o.layerBits & mask) == 0 || (o.trigger && !triggers)) return false;
            bool mesh = false;
            for (std::size_t k = 0; k < o.shapeMembers.size(); ++k) {
                const ColliderRec& rec = world.colliders[o.shapeMembers[k]];
                if (!world.Visible(rec, mask)) continue;
                const int type = rec.shape->getShapeType();
                if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
                    mesh = true; // Bullet's own test, back faces filtered
                    continue;
                }
                const btTransform pose = world.ShapePose(o, k);
                const Vec3d lo = ToD(pose.invXform(origin));
                const Vec3d ld = ToD(pose.getBasis().transpose() * direction);
                double t = 0;
                Vec3d n;
                bool hit = false;
                if (type == BOX_SHAPE_PROXYTYPE) {
                    hit = RayBox(lo, ld,
                                 ToD(static_cast<const btBoxShape&>(*rec.shape).getHalfExtentsWithMargin()),
                                 t, n);
                } else if (type == SPHERE_SHAPE_PROXYTYPE) {
                    hit = RaySphere(lo, ld, static_cast<const btSphereShape&>(*rec.shape).getRadius(), t, n);
                } else if (type == CAPSULE_SHAPE_PROXYTYPE) {
                    const auto& capsule = static_cast<const btCapsuleShape&>(*rec.shape);
                    Vec3d pa, pb;
                    CapsuleSegment(capsule, pa, pb);
                    hit = RayCapsule(lo, ld, pa, pb, capsule.getRadius(), t, n);
                }
                if (hit && t <= double(best)) {
                    best = static_cast<float>(t);
                    bestCollider = o.shapeMembers[k];
                    bestNormal = pose.getBasis() * FromD(n);
                }
            }
            return mesh;
        }

        btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
            const float distance = result.m_hitFraction * length;
            if (distance <= best) {
                const auto& o =
                    world.objects[static_cast<std::size_t>(result.m_collisionObject->getUserIndex())];
                best = distance;
                bestCollider = o.shapeMembers.front();
                bestNormal = normalInWorldSpace ? result.m_hitNormalLocal
                                                : result.m_collisionObject->getWorldTransform().getBasis() *
                                                      result.m_hitNormalLocal;
            }
            m_closestHitFraction = std::min(m_closestHitFraction, result.m_hitFraction);
            return m_closestHitFraction;
        }

        const World& world;
        btVector3 origin;
        btVector3 direction;
        float length;
        std::uint32_t mask;
        bool triggers;
        mutable float best;
        mutable std::uint32_t bestCollider = kNone;
        mutable btVector3 bestNormal{0, 0, 0};
    };

    struct Gather final : btBroadphaseAabbCallback {
        explicit Gather(std::vector<std::uint32_t>& o) : out(o) {}
        bool process(const btBroadphaseProxy* proxy) override {
            const int index = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserIndex();
            if (index >= 0) out.push_back(static_cast<std::uint32_t>(index));
            return true;
        }
        std::vector<std::uint32_t>& out;
    };

    struct AnyContact final : btCollisionWorld::ContactResultCallback {
        btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper*, int, int,
                                 const btCollisionObjectWrapper*, int, int) override {
            if (point.getDistance() <= 0) hit = true;
            return 0;
        }
        bool hit = false;
    };

    bool SphereTouches(const ObjectRec& o, std::size_t k, const btVector3& centre, float radius) {
        const ColliderRec& rec = colliders[o.shapeMembers[k]];
        const int type = rec.shape->getShapeType();
        if (type == TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            querySphere.setUnscaledRadius(radius);
            queryObject.setWorldTransform(btTransform(btQuaternion::getIdentity(), centre));
            AnyContact result;
            dynamics->contactPairTest(&queryObject, o.object.get(), result);
            return result.hit;
        }
        const btTransform pose = ShapePose(o, k);
        const Vec3d c = ToD(pose.invXform(centre));
        const double r = radius;
        if (type == BOX_SHAPE_PROXYTYPE) {
            const Vec3d h = ToD(static_cast<const btBoxShape&>(*rec.shape).getHalfExtentsWithMargin());
            const Vec3d q = glm::clamp(c, -h, h);
            return glm::dot(c - q, c - q) <= r * r;
        }
        if (type == SPHERE_SHAPE_PROXYTYPE) {
            const double sum = r + double(static_cast<const btSphereShape&>(*rec.shape).getRadius());
            return glm::dot(c, c) <= sum * sum;
        }
        if (type == CAPSULE_SHAPE_PROXYTYPE) {
            const auto& capsule = static_cast<const btCapsuleShape&>(*rec.shape);
            Vec3d pa, pb;
            CapsuleSegment(capsule, pa, pb);
            const Vec3d q = ClosestOnSegment(c, pa, pb);
            const double sum = r + double(capsule.getRadius());
            return glm::dot(c - q, c - q) <= sum * sum;
        }
        return false;
    }

    // Colliders touching the sphere, by creation order; stops at the first when `any`.
    void Overlap(Vector3 centre, float radius, std::uint32_t mask, bool triggers, bool any,
                 std::vector<std::uint32_t>& out) {
        scratch.clear();
        const btVector3 c = ToBt(centre);
        const btVector3 r(radius, radius, radius);
        Gather gather(scratch);
        broadphase->aabbTest(c - r, c + r, gather);
        for (std::uint32_t index : scratch) {
            const ObjectRec& o = objects[index];
            if (!o.live || !o.inWorld || (o.layerBits & mask) == 0 || (o.trigger && !triggers)) continue;
            for (std::size_t k = 0; k < o.shapeMembers.size(); ++k) {
                if (!Visible(colliders[o.shapeMembers[k]], mask)) continue;
                if (!SphereTouches(o, k, c, radius)) continue;
                out.push_back(o.shapeMembers[k]);
                if (any) return;
            }
        }
        std::sort(out.begin(), out.end(), [this](std::uint32_t a, std::uint32_t b) {
            return colliders[a].serial < colliders[b].serial;
        });
    }

    void BeforeQuery(std::uint32_t mask) {
        Activate();
        if (resetPending || structureDirty || !dirty.empty()) Flush();
        if (aabbsStale) {
            dynamics->updateAabbs();
            aabbsStale = false;
        }
        RefreshDormant(mask);
    }
};

Physics3D::Physics3D(const std::filesystem::path& assetsDir) : world(std::make_unique<World>()) {
    if (assetsDir.empty()) return;
    const std::filesystem::path file = assetsDir / "ProjectSettings" / "physics.json";
    if (std::filesystem::exists(file)) LoadSettings(file);
}

Physics3D::~Physics3D() {
    if (cache.system == this) cache = {};
    if (activeMatrix == &world->matrix) activeMatrix = nullptr;
}

Physics3D& Physics3D::For(Engine& engine) {
    if (cache.engine == &engine && cache.system) return *cache.system;
    Physics3D* found = engine.FindSystem<Physics3D>();
    if (!found) {
        auto created = std::make_unique<Physics3D>(engine.Options().assetsDir);
        found = created.get();
        engine.AddSystem(std::move(created), kOrder);
    }
    cache = {&engine, found};
    return *found;
}

bool Physics3D::LoadSettings(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file);
    if (!in) {
        Log::Error("physics: cannot read " + name);
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("physics: " + name + " is not a JSON object");
        return false;
    }
    bool clean = true;
    if (const auto g = doc.find("gravity"); g != doc.end()) {
        if (g->is_array() && g->size() == 3 &&
            std::all_of(g->begin(), g->end(), [](const auto& v) { return v.is_number(); })) {
            SetGravity({(*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>()});
        } else {
            Log::Error("physics: " + name + ": \"gravity\" must be three numbers; keeping the default");
            clean = false;
        }
    }
    if (const auto pairs = doc.find("ignoreCollisions"); pairs != doc.end()) {
        if (!pairs->is_array()) {
            Log::Error("physics: " + name +
                       ": \"ignoreCollisions\" must be an array of [layer, layer] pairs");
            return false;
        }
        for (std::size_t i = 0; i < pairs->size(); ++i) {
            const auto& pair = (*pairs)[i];
            const std::string where = name + ": ignoreCollisions[" + std::to_string(i) + "]";
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                Log::Error("physics: " + where + " must be two layer names");
                clean = false;
                continue;
            }
            const int a = Layers::NameToLayer(pair[0].get<std::string>());
            const int b = Layers::NameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0) {
                Log::Error("physics: " + where + " names a layer that layers.json does not have: \"" +
                           pair[a < 0 ? 0 : 1].get<std::string>() + "\"");
                clean = false;
                continue;
            }
            SetLayersCollide(a, b, false);
        }
    }
    return clean;
}

Vector3 Physics3D::Gravity() const { return world->gravity; }

void Physics3D::SetGravity(Vector3 gravity) {
    world->gravity = gravity;
    world->dynamics->setGravity(ToBt(gravity));
    // Bullet skips sleeping bodies; every body that uses gravity gets the new one.
    for (auto& o : world->objects) {
        if (!o.live || !o.inWorld || !o.body || o.kind != Kind::Dynamic || !o.body->useGravity) continue;
        static_cast<btRigidBody*>(o.object.get())->setGravity(ToBt(gravity));
    }
}

bool Physics3D::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerB < 0 || layerA >= Layers::kCount || layerB >= Layers::kCount) return false;
    return (world->matrix[static_cast<std::size_t>(layerA)] & Layers::Bit(layerB)) != 0;
}

void Physics3D::SetLayersCollide(int layerA, int layerB, bool collide) {
    if (!VEXA_ASSERT(layerA >= 0 && layerB >= 0 && layerA < Layers::kCount && layerB < Layers::kCount,
                     "layers are 0..31")) {
        return;
    }
    auto& m = world->matrix;
    const auto a = static_cast<std::size_t>(layerA);
    const auto b = static_cast<std::size_t>(layerB);
    if (collide) {
        m[a] |= Layers::Bit(layerB);
        m[b] |= Layers::Bit(layerA);
    } else {
        m[a] &= ~Layers::Bit(layerB);
        m[b] &= ~Layers::Bit(layerA);
    }
    // Pairs already in the broadphase were admitted under the old matrix.
    for (std::uint32_t i = 0; i < world->objects.size(); ++i) {
        if (world->objects[i].live) world->MarkDirty(i);
    }
}

void Physics3D::PhysicsStep(float dt) {
    World& w = *world;
    w.Activate();
    w.DetectChanges();
    w.Flush();
    w.UpdateDormancy();
    w.PushPoses();
    w.PushDynamics(dt);
    w.dynamics->stepSimulation(dt, 0, dt);
    w.lastStep = dt;
    // Bullet bounds bodies before it moves them; the first query after the step refreshes them.
    w.aabbsStale = true;
    w.WriteBack();
    w.CollectContacts();
}

void Physics3D::DispatchContacts() {
    World& w = *world;
    if (w.events.empty()) return;
    std::swap(w.events, w.dispatching);
    for (const ContactEvent& e : w.dispatching) {
        auto send = [&](const Ref<Collider>& self, const Ref<Rigidbody>& selfBody, const Ref<Collider>& other,
                        const Ref<Rigidbody>& otherBody, Vector3 normal, Vector3 relative) {
            Collider* me = self.Get();
            Collider* them = other.Get();
            if (!me || !them) return;
            SceneObject* targets[2] = {&me->Object(), nullptr};
            if (Rigidbody* body = selfBody.Get(); body && &body->Object() != targets[0])
                targets[1] = &body->Object();
            for (SceneObject* target : targets) {
                if (!target) continue;
                const Ref<SceneObject> alive(target);
                ForEachComponent(*target, [&](Component& c) {
                    if (!alive || !other.Get()) return;
                    if (e.trigger) {
                        c.OnTriggerEnter(*other.Get());
                    } else {
                        Collision collision{other.Get(), otherBody.Get(), self.Get(),
                                            e.point,     normal,          relative};
                        c.OnCollisionEnter(collision);
                    }
                });
            }
        };
        send(e.a, e.bodyA, e.b, e.bodyB, e.normalOnB, e.velocityB - e.velocityA);
        send(e.b, e.bodyB, e.a, e.bodyA, -e.normalOnB, e.velocityA - e.velocityB);
    }
    w.dispatching.clear();
}

void Physics3D::BeforeSceneLoad() { world->resetPending = true; }

bool Physics3D::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                        std::uint32_t layerMask, QueryTriggers triggers) {
    const Vector3 unit = Normalized(direction);
    if (unit == Vector3{0, 0, 0} || !(maxDistance > 0)) return false;
    World& w = *world;
    w.BeforeQuery(layerMask);
    const float length = std::min(maxDistance, kMaxRayLength);
    const btVector3 from = ToBt(origin);
    const btVector3 dir = ToBt(unit);
    World::RayQuery query(w, from, dir, length, layerMask, triggers == QueryTriggers::Collide);
    w.dynamics->rayTest(from, from + dir * length, query);
    if (query.bestCollider == kNone) return false;
    hit.collider = w.colliders[query.bestCollider].collider;
    hit.distance = query.best;
    hit.point = origin + unit * query.best;
    hit.normal = Normalized(FromBt(query.bestNormal));
    return true;
}

std::size_t Physics3D::OverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask,
                                     QueryTriggers triggers, std::vector<Collider*>& out) {
    if (!(radius >= 0)) return 0;
    World& w = *world;
    w.BeforeQuery(layerMask);
    std::vector<std::uint32_t>& found = w.queryHits;
    found.clear();
    w.Overlap(centre, radius, layerMask, triggers == QueryTriggers::Collide, false, found);
    for (std::uint32_t index : found) out.push_back(w.colliders[index].collider);
    return found.size();
}

bool Physics3D::CheckSphere(Vector3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers) {
    if (!(radius >= 0)) return false;
    World& w = *world;
    w.BeforeQuery(layerMask);
    std::vector<std::uint32_t>& found = w.queryHits;
    found.clear();
    w.Overlap(centre, radius, layerMask, triggers == QueryTriggers::Collide, true, found);
    return !found.empty();
}

void Physics3D::SyncTransforms() {
    World& w = *world;
    w.Activate();
    w.DetectChanges();
    w.Flush();
    w.PushPoses();
}

std::size_t Physics3D::WorldObjectCount() const {
    return static_cast<std::size_t>(world->dynamics->getNumCollisionObjects());
}

void Physics3D::AddCollider(Collider& collider) {
    if (collider.system == this) return;
    VEXA_ASSERT(!collider.system, "a collider belongs to one world");
    World& w = *world;
    std::uint32_t index;
    if (!w.freeColliders.empty()) {
        index = w.freeColliders.back();
        w.freeColliders.pop_back();
    } else {
        index = static_cast<std::uint32_t>(w.colliders.size());
        w.colliders.emplace_back();
    }
    World::ColliderRec& rec = w.colliders[index];
    rec = World::ColliderRec{};
    rec.collider = &collider;
    rec.serial = w.nextSerial++;
    rec.trigger = collider.isTrigger;
    ++w.liveColliders;
    collider.system = this;
    collider.slot = index;
    w.structureDirty = true;
}

void Physics3D::RemoveCollider(Collider& collider) {
    if (collider.system != this) return;
    world->RemoveColliderRec(collider.slot);
}

void Physics3D::AddBody(Rigidbody& body) {
    if (body.system == this) return;
    VEXA_ASSERT(!body.system, "a body belongs to one world");
    World& w = *world;
    const std::uint32_t index = w.NewObject();
    World::ObjectRec& o = w.objects[index];
    o.body = &body;
    o.builtKinematic = body.isKinematic; // a body enabled as dynamic keeps the velocity it was given
    body.system = this;
    body.slot = index;
    w.MarkDirty(index);
    w.structureDirty = true;
}

void Physics3D::RemoveBody(Rigidbody& body) {
    if (body.system != this) return;
    world->RemoveBodyRec(body.slot);
}

void Physics3D::ResolveKinematicVelocity(Rigidbody& body) {
    if (body.system != this) return;
    World::ObjectRec& o = world->objects[body.slot];
    if (o.dormant) world->ResolveVelocity(o);
}

void Physics3D::EnsureBuilt(const Rigidbody& body) {
    if (body.system != this) return;
    World& w = *world;
    if (w.resetPending || w.structureDirty || w.objects[body.slot].dirty) {
        w.Activate();
        w.Flush();
    }
}

} // namespace vexa
