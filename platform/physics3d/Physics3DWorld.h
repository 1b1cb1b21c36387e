#pragma once

// The inside of the 3D world, private to this module: its records and the Bullet world they drive.
// Its parts live in one file each: Physics3DWorld.cpp (records, keeping the world in step with the
// scene, the step), Physics3DShapes.cpp (colliders, the shapes and bodies built for them),
// Physics3DContacts.cpp (contacts and sending them), Physics3DQueries.cpp (rays and overlaps, with
// the ray-against-shape geometry in RayGeometry.cpp), Physics3DSettings.cpp (gravity, the layer
// matrix and the settings file) and Physics3DJoints.cpp (the joints between bodies, whose extra
// solver passes JointSolver ends once they settle). Physics3D.cpp only forwards to it.

#include "platform/core/BitCast.h"
#include "platform/core/SlotTable.h"
#include "platform/physics3d/Collider.h"
#include "platform/physics3d/DynamicsWorld.h"
#include "platform/physics3d/Joint.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameClock.h"
#include "platform/scene/Layers.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/geometric.hpp>
#include <memory>
#include <utility>
#include <vector>

namespace vexa {

namespace physics3d {

constexpr std::uint32_t kNone = UINT32_MAX;

inline btVector3 ToBt(Vector3 v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(Quaternion q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
inline btTransform Pose(Vector3 position, Quaternion rotation) {
    return btTransform(ToBt(glm::normalize(rotation)), ToBt(position));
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

ShapeKey KeyOf(const Collider& collider);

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

} // namespace physics3d

struct Physics3D::World {
    // A pose of a sleeping body: as Bullet gave it, or the scene pose it was pushed from, made into
    // Bullet's pose (with the body's offset) at the first read. The same inputs give the same bits
    // whenever they are worked out, so putting it off changes nothing.
    struct HeldPose {
        btTransform pose = btTransform::getIdentity();
        Vector3 position{0, 0, 0};
        Quaternion rotation{1, 0, 0, 0};
        bool made = true;
        void Set(const btTransform& p) {
            pose = p;
            made = true;
        }
        void Set(Vector3 p, Quaternion r) {
            position = p;
            rotation = r;
            made = false;
        }
        // `make` turns a scene pose into Bullet's.
        template <typename Make>
        const btTransform& Get(Make&& make) {
            if (!made) Set(make(position, rotation));
            return pose;
        }
    };

    struct ColliderRec {
        Collider* collider = nullptr;
        std::uint32_t serial = 0;                // never reused: names the collider in contact pairs
        std::uint32_t object = physics3d::kNone; // the world object that holds its shape
        physics3d::ShapeKey key;
        std::uint64_t scaleVersion = 0; // the transform's world version when key.scale was last found current
        bool scaleComparable = true;    // key.scale equals itself (not NaN or infinite), as found when built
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
        Rigidbody* body = nullptr;                     // set for bodies
        std::uint32_t attachedBody = physics3d::kNone; // a trigger's body, which it moves with
        physics3d::Kind kind = physics3d::Kind::Static;
        bool trigger = false;
        std::vector<std::uint32_t> members;                      // a body's colliders, by serial; a lone collider
        std::vector<std::uint32_t> shapeMembers;                 // members with a shape, in compound child order
        std::vector<std::pair<Vector3, Quaternion>> memberPoses; // collider object poses in the body frame
        bool membersBelow = false;                               // a shape member sits on an object below the body's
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
        // the step's velocities follow). They share three slots, named by index, so that a step
        // moves no pose; a pose pushed from the scene is turned into Bullet's form only when read.
        bool dormant = false;
        bool dormantPoseStale = false;
        std::array<HeldPose, 3> held;
        std::uint8_t pushedSlot = 0;
        std::uint8_t stepSlot = 0;
        std::uint8_t stepStartSlot = 0;
        btTransform PushedPose() { return Held(pushedSlot); }
        btTransform StepPose() { return Held(stepSlot); }
        btTransform StepStartPose() { return Held(stepStartSlot); }
        btTransform Held(std::uint8_t slot) {
            return held[slot].Get([this](Vector3 p, Quaternion r) { return PoseFrom(p, r); });
        }
        // The last turn made from a scene rotation, and that turn times the offset's: a pose whose
        // rotation has the same bits takes them again, as the same inputs give the same bits.
        bool turnKept = false; // dropped whenever the offset is made again
        Quaternion turnRotation{1, 0, 0, 0};
        btMatrix3x3 turn = btMatrix3x3::getIdentity();
        btMatrix3x3 turnTimesOffset = btMatrix3x3::getIdentity();
        // Pose(position, rotation) * offset, to its bits.
        btTransform PoseFrom(Vector3 position, Quaternion rotation) {
            if (!turnKept || !SameBits(rotation, turnRotation)) {
                turn = btMatrix3x3(physics3d::ToBt(glm::normalize(rotation)));
                turnTimesOffset = turn * offset.getBasis();
                turnRotation = rotation;
                turnKept = true;
            }
            return btTransform(turnTimesOffset, btTransform(turn, physics3d::ToBt(position))(offset.getOrigin()));
        }
        // The slot the next pushed pose goes in: one the step poses do not use.
        std::uint8_t FreeSlot() const {
            std::uint8_t s = 0;
            while (s == stepSlot || s == stepStartSlot) ++s;
            return s;
        }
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
    std::unique_ptr<physics3d::DynamicsWorld> dynamics;
    btEmptyShape emptyShape;
    btSphereShape querySphere{1.0f};
    btCollisionObject queryObject;

    std::array<std::uint32_t, Layers::kCount> matrix{};
    Vector3 gravity{0, -9.81f, 0};

    // By slot, which is also the order objects go into Bullet and the passes walk them. The
    // components and Bullet's objects (its user index) name their records by slot.
    SlotTable<ColliderRec> colliders;
    SlotTable<ObjectRec> objects;
    std::vector<std::uint32_t> dirty;
    std::uint32_t nextSerial = 1;
    bool structureDirty = false;
    bool resetPending = false;
    bool aabbsStale = false;                     // bodies moved in the last step; the queries need fresh bounds
    std::uint32_t dormantLayers = 0;             // the layers of the sleeping kinematic bodies
    std::uint64_t scaleEpoch = 0;                // Transform::ScaleEpoch() at the last change detection
    bool dormancyStale = true;                   // an object came into or left Bullet's world since the last look
    std::vector<std::uint32_t> dynamicBodies;    // the dynamic bodies in Bullet's world by slot, as of that look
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
    std::vector<physics3d::ContactEvent> events;
    std::vector<physics3d::ContactEvent> dispatching;
    std::vector<std::uint32_t> scratch;
    std::vector<std::uint32_t> queryHits;
    // Dynamic bodies with a parent, in the write-back pass: (depth below the root, object slot).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> nested;
    std::vector<btScalar> massScratch; // a compound's child masses while it is built
    // The member lists of freed object records, cleared but with their room, for the next records:
    // bodies that join at a death (a ragdoll's) take no memory then. There are always enough for
    // every counted body and collider to hold a record at once (see TakeRoom).
    static constexpr std::size_t kMemberRoom = 4; // a record's members before its lists grow
    struct MemberLists {
        std::vector<std::uint32_t> members;
        std::vector<std::uint32_t> shapeMembers;
        std::vector<std::pair<Vector3, Quaternion>> memberPoses;
        void Reserve() {
            members.reserve(kMemberRoom);
            shapeMembers.reserve(kMemberRoom);
            memberPoses.reserve(kMemberRoom);
        }
        // Trades lists with a record's, room and contents.
        void SwapWith(ObjectRec& o) {
            members.swap(o.members);
            shapeMembers.swap(o.shapeMembers);
            memberPoses.swap(o.memberPoses);
        }
    };
    std::vector<MemberLists> spareLists;
    // Bodies and colliders awake in the scene (Physics3D::TakeRoom), and how many of them may
    // hold a record: every body, and each collider that may stand alone.
    std::size_t roomBodies = 0;
    std::size_t roomColliders = 0;
    std::size_t roomRecords = 0;
    void CountRoom(Physics3D::Member member, int change);

    // The work behind Physics3D's members of the same names.
    void Step(float dt);
    void Sync();
    void Dispatch();
    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                 QueryTriggers triggers);
    std::size_t OverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers,
                              std::vector<Collider*>& out);
    bool CheckSphere(Vector3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers);
    void AddCollider(Physics3D& system, Collider& collider);
    void AddBody(Physics3D& system, Rigidbody& body);

    World();
    static constexpr std::size_t kListRoom = 512;
    // Contact manifolds and pair algorithms Bullet keeps in its own pools (five times the most
    // crowded level's peak).
    static constexpr int kContactPoolRoom = 1024;
    ~World();
    void CreateBullet();
    static bool Gone(const Component& c) { return c.LifecycleState().destroyed; }

    // ---- pair rules ----

    // Bullet's filter for the child shapes of compounds: a free function, so each shape we build
    // carries its layer (user index) and its world (user pointer) for it.
    static bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b);
    std::uint32_t BodyOf(std::uint32_t index) const;
    bool PairAllowed(std::uint32_t a, std::uint32_t b) const;
    std::uint32_t MaskOf(std::uint32_t layerBits) const;

    // ---- slots ----

    std::uint32_t NewObject();
    void FreeObject(std::uint32_t index);
    void MarkDirty(std::uint32_t index);
    void RemoveFromWorld(std::uint32_t index);
    // Takes the collider out of whatever object holds it.
    void Detach(std::uint32_t colliderIndex);

    // ---- structure ----

    std::uint32_t FindOwner(const Collider& collider) const;
    // The kind a body is about to have (it may not be built yet); static for no body.
    physics3d::Kind KindOf(std::uint32_t body) const;
    void Place(std::uint32_t colliderIndex);
    void Flush();
    // After a scene load that kept some physics objects: a fresh Bullet world all the same.
    void Reset();

    // ---- building ----

    void BuildShape(ColliderRec& rec);
    // The collider's world pose (its centre included).
    static btTransform ColliderPose(const ColliderRec& rec);
    void AddToWorld(std::uint32_t index);
    void Build(std::uint32_t index);
    void BuildLone(std::uint32_t index);
    // A collider object's pose in the body object's (unscaled) frame, from the local transforms
    // between them: it only changes when one of those does, whatever the body does in the world.
    static std::pair<Vector3, Quaternion> RelativePose(const Transform& bodyT, const Transform& colliderT);
    void BuildBody(std::uint32_t index);

    // ---- per step ----

    void RemoveColliderRec(std::uint32_t index);
    void RemoveBodyRec(std::uint32_t index);
    // With nothing left, the tables (and, after a scene load, Bullet's world) start over, so the
    // next scene is numbered and stepped exactly as if it were the first.
    void ForgetIfEmpty();
    // Notices what game code changed since the last step: destroyed components, fields, layers.
    void DetectChanges();
    // Whether the collider's shape is still the one its key was built from.
    // `scalesKept`: no transform's scale or parent has changed since the last look.
    static bool SameShape(ColliderRec& rec, bool scalesKept);
    // Puts to sleep the kinematic bodies that nothing in the world can pair with (no dynamic body
    // and no trigger on a layer they meet) and wakes those that something can meet again. A
    // sleeping body costs Bullet nothing per step; waking restores the transforms Bullet would have
    // had, so the body's next step is the one it would have taken awake. Only what goes into or out
    // of the world changes the answer, so it looks again only after that.
    void UpdateDormancy();
    void Sleep(ObjectRec& o);
    void Wake(ObjectRec& o);
    void ResolveVelocity(ObjectRec& o);
    // Before a query that can see them: the sleeping bodies' poses go into the world.
    void RefreshDormant(std::uint32_t mask);
    // Moves the world to the scene's transforms (statics and kinematics that moved, teleports).
    void PushPoses();
    void PushDynamics(float dt);
    void WriteBack();
    static std::uint32_t Depth(const Transform& t); // how many parents stand above
    std::uint32_t ColliderAt(const btCollisionObject* object, int childIndex) const;
    Vector3 VelocityOf(std::uint32_t objectIndex) const;
    Rigidbody* RigidbodyOf(std::uint32_t objectIndex) const;
    void CollectContacts();

    // ---- queries ----

    bool Visible(const ColliderRec& rec, std::uint32_t mask) const;
    btTransform ShapePose(const ObjectRec& o, std::size_t k) const;
    struct RayQuery;
    struct Gather;
    struct AnyContact;
    bool SphereTouches(const ObjectRec& o, std::size_t k, const btVector3& centre, float radius);
    // Colliders touching the sphere, by creation order; stops at the first when `any`.
    void Overlap(Vector3 centre, float radius, std::uint32_t mask, bool triggers, bool any,
                 std::vector<std::uint32_t>& out);
    void BeforeQuery(std::uint32_t mask);

    // ---- joints (Physics3DJoints.cpp) ----

    static constexpr std::size_t kConstraintRoom = std::max(sizeof(btHingeConstraint), sizeof(btConeTwistConstraint));
    // A joint and, while it is in the world, its constraint: built in place, so that a ragdoll's
    // joints entering the world at its death take no memory then.
    struct JointRec {
        Joint* joint = nullptr;
        std::uint32_t bodyA = physics3d::kNone; // the objects the constraint holds, while it exists
        std::uint32_t bodyB = physics3d::kNone; // kNone: held to the world
        btTypedConstraint* constraint = nullptr;
        alignas(16) std::array<std::byte, kConstraintRoom> storage;
    };
    std::vector<std::unique_ptr<JointRec>> joints; // by slot (nullptr: free); Bullet keeps pointers into them
    std::vector<std::uint32_t> freeJoints;
    std::size_t liveJoints = 0;
    std::size_t jointsInWorld = 0;
    bool jointsStale = false; // a joint or a body came or went: look at which joints belong in the world

    void AddJoint(Physics3D& system, Joint& joint);
    void RemoveJointRec(std::uint32_t index);
    // Puts into the world the joints whose bodies are both there (one of them dynamic) and takes out
    // the rest. Runs only after something changed, so joints cost nothing while nothing does.
    void UpdateJoints();
    // The body object is about to leave the world: its joints go first (Bullet holds no constraint
    // to a body it no longer has) and come back with it.
    void DropJointsOf(std::uint32_t object);
    void DropConstraint(JointRec& rec);
    bool BuildConstraint(JointRec& rec, std::uint32_t a, std::uint32_t b);
    // The body object a joint's Rigidbody has in the world; kNone when it has none.
    std::uint32_t JointBody(const Rigidbody* body) const;
    void ForgetJoints();
};
} // namespace vexa
