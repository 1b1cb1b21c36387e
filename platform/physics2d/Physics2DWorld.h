#pragma once

// The inside of the 2D world, private to this module: its records and the library world they
// drive. Its parts live in one file each: Physics2DWorld.cpp (records, bodies, keeping the world
// in step with the scene, the step), Physics2DShapes.cpp (colliders and the shapes built for
// them), Physics2DJoints.cpp, Physics2DContacts.cpp (contacts, triggers and sending them) and
// Physics2DQueries.cpp. Physics2D.cpp only forwards to it.

#include "platform/core/Id.h"
#include "platform/core/Math.h"
#include "platform/core/SlotTable.h"
#include "platform/physics2d/ColliderDistance2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/RaycastHit2D.h"
#include "platform/scene/Component.h"
#include "platform/scene/GameClock.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

#include <box2d/box2d.h>

#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vexa {

class TargetJoint2D;

namespace physics2d {

inline bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

inline b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
inline Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// The turn about z of a rotation: the angle of its rotated x axis (radians).
inline float PlanarAngle(const Quaternion& q) {
    return std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

inline std::string Describe(const Component& component) { return "\"" + component.Object().Path() + "\""; }

inline bool Alive(const Component* component) {
    return component && !component->LifecycleState().destroyed && !component->Object().IsDestroyed();
}

} // namespace physics2d

struct Physics2D::Impl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
    struct BodyRec {
        Rigidbody2D* component = nullptr;
        b2Body* body = nullptr;
        // The transform's world pose as last written or picked up, and its world version then
        // (0: look at the pose next time). While the version holds, the pose is still these bits.
        Vector3 lastPosition{0, 0, 0};
        Quaternion lastRotation{1, 0, 0, 0};
        std::uint64_t poseVersion = 0;
        // What the last pose write took: the world position (the body's, at the transform's z),
        // the body's angle (its bits) and whether the transform was flat (turned about z alone),
        // and the transform's world version after it. While that version holds, nothing changed
        // the transform's local values or anything up its chain, so the same position (or the same
        // angle on a flat transform) would be written as the same bits and read back as
        // `lastPosition` (`lastRotation`) already holds: it is not written again.
        std::uint64_t writtenVersion = 0; // 0: write everything
        Vector3 writtenPosition{0, 0, 0};
        std::uint32_t writtenAngle = 0;
        bool writtenFlat = false;
        bool wasAwake = true;
        bool massDirty = true;
        bool retired = false; // its component was destroyed; colliders moved off it
        bool moveQueued = false;
        bool turnQueued = false;
        b2Vec2 moveTarget{0, 0};
        float turnTarget = 0;
        bool restoreVelocity = false;
        b2Vec2 savedVelocity{0, 0};
        float savedSpin = 0;
    };
    struct ColliderRec {
        Collider2D* component = nullptr;
        std::uint64_t serial = 0;  // order of joining the world; below 2^32 (pair keys pack two)
        b2Body* body = nullptr;    // where the fixtures live
        b2Body* ownBody = nullptr; // a static body of its own when no Rigidbody2D carries it
        Rigidbody2D* attached = nullptr;
        std::vector<b2Fixture*> fixtures;
        Vector3 lastScale{1, 1, 1};
        Vector3 lastPosition{0, 0, 0}; // of a collider with a body of its own, as pushed to it
        Quaternion lastRotation{1, 0, 0, 0};
        std::uint64_t poseVersion = 0; // the transform's world version then (0: look next time)
        Vector3 lastLocalPosition{0, 0, 0};
        Quaternion lastLocalRotation{1, 0, 0, 0};
        int layer = 0;
        bool dirty = true;
        bool warned = false;
    };
    struct JointRec {
        Joint2D* component = nullptr;
        b2Joint* joint = nullptr;
        bool dirty = true;
        bool warned = false;
    };
    // A pair of colliders, ordered by serial so the order is the order they joined the world.
    struct Pair {
        std::uint64_t lo = 0, hi = 0;
        ObjectId a, b; // components: a has serial lo
        bool operator<(const Pair& o) const { return lo != o.lo ? lo < o.lo : hi < o.hi; }
        bool SameAs(const Pair& o) const { return lo == o.lo && hi == o.hi; }
    };
    struct Impact {
        std::uint64_t lo = 0, hi = 0;
        Vector2 relativeVelocity{0, 0}; // hi's point velocity minus lo's
    };
    enum class EventType { CollisionEnter, TriggerExit, TriggerEnter, TriggerStay };
    struct Event {
        EventType type;
        ObjectId a, b;
        Collision2D touch; // contact normals from a towards b, velocity b's relative to a's
    };

    explicit Impl(Physics2D& system);

    Physics2D& owner;
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* ground = nullptr;
    std::uint32_t masks[Layers::kCount];
    std::uint64_t nextSerial = 1;
    std::uint64_t scaleEpoch = 0; // Transform::ScaleEpoch() when every collider's scale was last looked at
    float lastDt = GameClock::kFixedDeltaTime;

    // By slot, which is also the order they are handed to the library and walked in each step.
    SlotTable<BodyRec> bodies;
    SlotTable<ColliderRec> colliders;
    SlotTable<JointRec> joints;

    std::vector<std::uint64_t> touching, touchingKeys;             // pair keys, sorted
    std::vector<std::pair<std::uint64_t, b2Contact*>> touchingNow; // scratch for one step
    std::vector<Pair> overlapping, overlappingNow;
    std::vector<Impact> impacts;
    std::vector<Event> events, dispatching;
    std::vector<ObjectId> brokenJoints;
    std::size_t brokenJointTotal = 0; // since the world was made
    std::vector<b2Fixture*> found;    // scratch for AABB queries
    std::vector<Collider2D*> scratchColliders;

    // Records (Physics2DWorld.cpp). The library's objects carry their record's slot plus one.
    static std::uintptr_t UserData(std::uint32_t slot) { return static_cast<std::uintptr_t>(slot) + 1; }
    static std::uint32_t IndexOf(b2Fixture* f) { return static_cast<std::uint32_t>(f->GetUserData().pointer - 1); }
    ColliderRec& RecOf(b2Fixture* f) { return colliders[IndexOf(f)]; }
    BodyRec* BodyRecOf(b2Body* b) {
        const auto p = b->GetUserData().pointer;
        return p ? &bodies[static_cast<std::uint32_t>(p - 1)] : nullptr;
    }
    BodyRec& Rec(const Rigidbody2D& rb);
    ColliderRec& Rec(const Collider2D& c);
    JointRec& Rec(const Joint2D& j);
    static Rigidbody2D* LiveBodyAbove(const Collider2D& c);
    void MarkCollidersUnder(SceneObject& object);
    void MarkJointsOn(SceneObject& object);
    void ForgetComponents();
    std::size_t ShapeCount() const;

    // The layer matrix (Physics2DWorld.cpp).
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Bodies (Physics2DWorld.cpp).
    void ApplyMass(BodyRec& rec);
    void PushSettings(BodyRec& rec);
    void AddBody(Rigidbody2D& rb);
    void RemoveBody(Rigidbody2D& rb);
    void PickUpPose(BodyRec& rec);
    void WritePose(BodyRec& rec);
    BodyState ReadBody(const Rigidbody2D& rb);
    void WriteBody(Rigidbody2D& rb, BodyWrite what);
    void PoseBody(Rigidbody2D& rb, const Vector2* position, const float* degrees, bool move);
    void PushBody(Rigidbody2D& rb, Vector2 force, const Vector2* worldPoint, float torque, ForceMode2D mode);

    // Keeping the world in step with the scene, and the step (Physics2DWorld.cpp).
    void Sync(float dt);
    void Step(float dt);
    void AfterStep(float dt);

    // Colliders and their shapes (Physics2DShapes.cpp).
    void SayGoodbye(b2Fixture* fixture) override;
    void DestroyFixtures(ColliderRec& rec);
    void DestroyOwnBody(ColliderRec& rec);
    void Build(ColliderRec& rec, std::uint32_t index);
    void AddCollider(Collider2D& c);
    void RemoveCollider(Collider2D& c);
    void ColliderChanged(Collider2D& c, bool shape);
    void UpdateMaterial(ColliderRec& rec);
    // Works without a world too (from the collider's settings and transform).
    static Bounds ColliderBounds(const Collider2D& collider, Impl* in);

    // Joints (Physics2DJoints.cpp).
    void SayGoodbye(b2Joint* joint) override;
    void DestroyJoint(JointRec& rec);
    void BuildJoint(JointRec& rec, std::uint32_t index);
    void BuildTargetJoint(JointRec& rec, const TargetJoint2D& t, Rigidbody2D& own, std::uint32_t index);
    void RefreshJoint(JointRec& rec);
    void AddJoint(Joint2D& j);
    void RemoveJoint(Joint2D& j);
    void JointChanged(Joint2D& j, bool rebuild);
    void CheckBreaks(float dt);
    std::size_t LiveJointCount() const;
    Vector2 JointReactionForce(const Joint2D& joint);
    float JointReactionTorque(const Joint2D& joint);
    float HingeAngle(const HingeJoint2D& joint);
    float HingeSpeed(const HingeJoint2D& joint);

    // Contacts and triggers, recorded in the step and sent after it (Physics2DContacts.cpp).
    void BeginContact(b2Contact* contact) override;
    Pair MakePair(const ColliderRec& x, const ColliderRec& y) const;
    static std::uint64_t PairKey(std::uint64_t x, std::uint64_t y);
    void CollectTouching();
    void CollectOverlaps();
    template <typename Fn>
    static void Send(ObjectId colliderId, Fn&& fn);
    void Dispatch();
    void DropPendingEvents();

    // Queries (Physics2DQueries.cpp).
    struct RayCollector;
    void Query(const b2AABB& box);
    bool Eligible(const ColliderRec& rec, std::uint32_t layerMask) const;
    static bool Contains(const ColliderRec& rec, b2Vec2 p);
    bool ColliderContains(const Collider2D& collider, Vector2 point);
    void PointQuery(Vector2 point, std::uint32_t layerMask, std::vector<Collider2D*>& out, std::size_t limit);
    int CircleQuery(Vector2 center, float radius, std::uint32_t layerMask, std::span<Collider2D*> results);
    std::vector<RaycastHit2D> Ray(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask, bool all);
    ColliderDistance2D Distance(const ColliderRec& a, const ColliderRec& b) const;
};

} // namespace vexa
