#include "platform/physics2d/Physics2D.h"

#include "platform/core/Assert.h"
#include "platform/core/Bounds.h"
#include "platform/core/Log.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/FixedJoint2D.h"
#include "platform/physics2d/HingeJoint2D.h"
#include "platform/physics2d/TargetJoint2D.h"
#include "platform/physics2d/JointBreakListener2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/PolygonPartition.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/GameClock.h"
#include "platform/scene/Handles.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <box2d/b2_distance.h>
#include <box2d/box2d.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace vexa {

namespace {

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// The library asserts lower <= upper; a non-finite end counts as zero.
std::pair<float, float> LimitsInRadians(const JointAngleLimits2D& limits) {
    const float a = std::isfinite(limits.min) ? limits.min : 0.0f;
    const float b = std::isfinite(limits.max) ? limits.max : 0.0f;
    return {std::min(a, b) * kDeg2Rad, std::max(a, b) * kDeg2Rad};
}

constexpr float kMinHalfExtent = 0.001f;      // a box is never thinner than 2 mm
constexpr float kMinRadius = 0.0005f;
constexpr float kMinPieceThickness = 0.5f * b2_linearSlop;
constexpr float kPointBox = 0.0001f;          // half-size of the box a point query searches
constexpr float kMaxRayLength = 100000.0f;     // rays beyond this lose all precision in floats
constexpr float kApartEpsilon = 1e-6f;

b2Vec2 ToB2(Vector2 v) { return {v.x, v.y}; }
Vector2 FromB2(const b2Vec2& v) { return {v.x, v.y}; }

// The turn about z of a rotation: the angle of its rotated x axis (radians).
float PlanarAngle(const Quaternion& q) {
    return std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
}

Quaternion TurnAboutZ(float radians) { return Quaternion(std::cos(radians * 0.5f), 0, 0, std::sin(radians * 0.5f)); }

// `angle` plus the whole turns that bring it nearest `reference` (bodies keep unwrapped angles).
float NearestTurn(float angle, float reference) {
    const float turn = 2.0f * kPi;
    return angle + turn * std::round((reference - angle) / turn);
}

b2BodyType ToB2(RigidbodyType2D type) {
    switch (type) {
    case RigidbodyType2D::Kinematic: return b2_kinematicBody;
    case RigidbodyType2D::Static: return b2_staticBody;
    case RigidbodyType2D::Dynamic: break;
    }
    return b2_dynamicBody;
}

std::string Describe(const Component& component) { return "\"" + component.Object().Path() + "\""; }

bool Alive(const Component* component) {
    return component && !component->LifecycleState().destroyed && !component->Object().IsDestroyed();
}

template <typename T>
T* Resolve(ObjectId id) {
    return static_cast<T*>(static_cast<Component*>(Handles::Resolve(id)));
}

// The same welding and hull as b2PolygonShape::Set, so a piece accepted here never trips the
// library's asserts; also drops slivers thinner than the library can resolve.
bool MakePolygon(std::span<const Vector2> points, b2PolygonShape& shape) {
    if (points.size() < 3 || points.size() > static_cast<std::size_t>(b2_maxPolygonVertices)) return false;
    b2Vec2 input[b2_maxPolygonVertices];
    b2Vec2 ps[b2_maxPolygonVertices];
    const int count = static_cast<int>(points.size());
    int n = 0;
    for (int i = 0; i < count; ++i) {
        if (!Finite(points[static_cast<std::size_t>(i)])) return false;
        input[i] = ToB2(points[static_cast<std::size_t>(i)]);
        bool unique = true;
        for (int j = 0; j < n; ++j) {
            if (b2DistanceSquared(input[i], ps[j]) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)) {
                unique = false;
                break;
            }
        }
        if (unique) ps[n++] = input[i];
    }
    if (n < 3) return false;
    int i0 = 0;
    float x0 = ps[0].x;
    for (int i = 1; i < n; ++i) {
        const float x = ps[i].x;
        if (x > x0 || (x == x0 && ps[i].y < ps[i0].y)) {
            i0 = i;
            x0 = x;
        }
    }
    int hull[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;) {
        if (m >= b2_maxPolygonVertices) return false;
        hull[m] = ih;
        int ie = 0;
        for (int j = 1; j < n; ++j) {
            if (ie == ih) {
                ie = j;
                continue;
            }
            const b2Vec2 r = ps[ie] - ps[hull[m]];
            const b2Vec2 v = ps[j] - ps[hull[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f) ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared()) ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0) break;
    }
    if (m < 3) return false;
    // Thickness: every edge must have a corner well off its line.
    for (int e = 0; e < m; ++e) {
        const b2Vec2 a = ps[hull[e]];
        b2Vec2 edge = ps[hull[(e + 1) % m]] - a;
        const float length = edge.Normalize();
        if (length < b2_epsilon) return false;
        float far = 0;
        for (int k = 0; k < m; ++k) far = std::max(far, std::fabs(b2Cross(edge, ps[hull[k]] - a)));
        if (far < kMinPieceThickness) return false;
    }
    shape.Set(input, count);
    return true;
}

// Shapes of one collider, placed in its body's frame.
struct ShapeSet {
    std::vector<b2CircleShape> circles;
    std::vector<b2PolygonShape> polygons;
    bool incomplete = false; // part of an outline could not be used
    bool nonFinite = false;  // an outline had a non-finite point and was left out
};

// Where the collider's object sits in the frame of its body (identity on the body's own object).
struct Placement {
    b2Transform xf;
    Vector2 scale{1, 1};
};

ShapeSet MakeShapes(const Collider2D& collider, const Placement& at) {
    ShapeSet set;
    const Vector2 scale = at.scale;
    const Vector2 offset = collider.Offset() * scale;
    switch (collider.ShapeKind()) {
    case Collider2D::Kind::Box: {
        const auto& box = static_cast<const BoxCollider2D&>(collider);
        Vector2 size = glm::abs(box.Size() * scale);
        if (!Finite(size)) size = Vector2{0, 0};
        b2PolygonShape shape;
        shape.SetAsBox(std::max(size.x * 0.5f, kMinHalfExtent), std::max(size.y * 0.5f, kMinHalfExtent),
                       b2Mul(at.xf, ToB2(offset)), at.xf.q.GetAngle());
        set.polygons.push_back(shape);
        break;
    }
    case Collider2D::Kind::Circle: {
        const auto& circle = static_cast<const CircleCollider2D&>(collider);
        b2CircleShape shape;
        const float radius = std::fabs(circle.Radius()) * std::max(std::fabs(scale.x), std::fabs(scale.y));
        shape.m_radius = std::isfinite(radius) ? std::max(radius, kMinRadius) : kMinRadius;
        shape.m_p = b2Mul(at.xf, ToB2(offset));
        set.circles.push_back(shape);
        break;
    }
    case Collider2D::Kind::Polygon: {
        const auto& polygon = static_cast<const PolygonCollider2D&>(collider);
        std::vector<Vector2> placed;
        for (std::size_t p = 0; p < polygon.PathCount(); ++p) {
            const auto& path = polygon.GetPath(p);
            if (!std::all_of(path.begin(), path.end(), [](Vector2 v) { return Finite(v); })) {
                set.nonFinite = true;
                continue;
            }
            placed.clear();
            for (const Vector2& point : path) placed.push_back(FromB2(b2Mul(at.xf, ToB2(point * scale + offset))));
            const auto partition = PolygonPartition::ConvexPieces(placed, b2_maxPolygonVertices, b2_linearSlop);
            if (!partition.complete) set.incomplete = true;
            for (const auto& piece : partition.pieces) {
                b2PolygonShape shape;
                if (MakePolygon(piece, shape)) set.polygons.push_back(shape);
            }
        }
        break;
    }
    }
    return set;
}

// Signed distance between two convex shapes' cores (polygon skins left out, circle radii in).
struct Separation {
    float distance = 0;
    b2Vec2 pointA{0, 0};
    b2Vec2 pointB{0, 0};
    b2Vec2 normal{0, 1}; // from A towards B
};

float ShapeRadius(const b2Shape& shape) { return shape.GetType() == b2Shape::e_circle ? shape.m_radius : 0.0f; }

// Deepest axis of a polygon against a point cloud: max over the polygon's faces of the least
// distance of the cloud in front of that face.
float FaceSeparation(const b2PolygonShape& poly, const b2Transform& xf, const b2Vec2* cloud, int count,
                     b2Vec2& axis, b2Vec2& deepest) {
    float best = -b2_maxFloat;
    for (int i = 0; i < poly.m_count; ++i) {
        const b2Vec2 n = b2Mul(xf.q, poly.m_normals[i]);
        const b2Vec2 v = b2Mul(xf, poly.m_vertices[i]);
        float least = b2_maxFloat;
        b2Vec2 at = cloud[0];
        for (int k = 0; k < count; ++k) {
            const float s = b2Dot(n, cloud[k] - v);
            if (s < least) {
                least = s;
                at = cloud[k];
            }
        }
        if (least > best) {
            best = least;
            axis = n;
            deepest = at;
        }
    }
    return best;
}

void WorldVertices(const b2Shape& shape, const b2Transform& xf, b2Vec2* out, int& count) {
    if (shape.GetType() == b2Shape::e_circle) {
        out[0] = b2Mul(xf, static_cast<const b2CircleShape&>(shape).m_p);
        count = 1;
        return;
    }
    const auto& poly = static_cast<const b2PolygonShape&>(shape);
    for (int i = 0; i < poly.m_count; ++i) out[i] = b2Mul(xf, poly.m_vertices[i]);
    count = poly.m_count;
}

Separation Separate(const b2Shape& a, int childA, const b2Transform& xfA, const b2Shape& b, int childB,
                    const b2Transform& xfB) {
    b2DistanceInput input;
    input.proxyA.Set(&a, childA);
    input.proxyB.Set(&b, childB);
    input.transformA = xfA;
    input.transformB = xfB;
    input.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput output;
    b2Distance(&output, &cache, &input);
    const float ra = ShapeRadius(a);
    const float rb = ShapeRadius(b);
    Separation s;
    if (output.distance > kApartEpsilon) {
        s.normal = output.pointB - output.pointA;
        s.normal.Normalize();
        s.distance = output.distance - ra - rb;
        s.pointA = output.pointA + ra * s.normal;
        s.pointB = output.pointB - rb * s.normal;
        return s;
    }
    // The cores overlap: the depth is the shallowest way out over every face of both.
    b2Vec2 va[b2_maxPolygonVertices];
    b2Vec2 vb[b2_maxPolygonVertices];
    int na = 0;
    int nb = 0;
    WorldVertices(a, xfA, va, na);
    WorldVertices(b, xfB, vb, nb);
    float best = -b2_maxFloat;
    if (a.GetType() == b2Shape::e_polygon) {
        b2Vec2 axis, deepest;
        const float d = FaceSeparation(static_cast<const b2PolygonShape&>(a), xfA, vb, nb, axis, deepest);
        if (d > best) {
            best = d;
            s.normal = axis;
            s.pointB = deepest - rb * axis;
            s.pointA = deepest - d * axis;
        }
    }
    if (b.GetType() == b2Shape::e_polygon) {
        b2Vec2 axis, deepest;
        const float d = FaceSeparation(static_cast<const b2PolygonShape&>(b), xfB, va, na, axis, deepest);
        if (d > best) {
            best = d;
            s.normal = -axis;
            s.pointA = deepest + ra * axis;
            s.pointB = deepest - d * axis;
        }
    }
    if (best == -b2_maxFloat) best = 0; // two circles on the same centre
    s.distance = best - ra - rb;
    return s;
}

} // namespace

// ---------------------------------------------------------------------------------------------

struct Physics2D::Impl final : b2ContactListener, b2ContactFilter, b2DestructionListener {
    struct BodyRec {
        Rigidbody2D* component = nullptr;
        b2Body* body = nullptr;
        Vector3 lastPosition{0, 0, 0};
        Quaternion lastRotation{1, 0, 0, 0};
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
        std::uint64_t serial = 0; // order of joining the world; below 2^32 (pair keys pack two)
        b2Body* body = nullptr;    // where the fixtures live
        b2Body* ownBody = nullptr; // a static body of its own when no Rigidbody2D carries it
        Rigidbody2D* attached = nullptr;
        std::vector<b2Fixture*> fixtures;
        Vector3 lastScale{1, 1, 1};
        Vector3 lastPosition{0, 0, 0};
        Quaternion lastRotation{1, 0, 0, 0};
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

    explicit Impl(Physics2D& system) : owner(system) {
        world.SetContactListener(this);
        world.SetContactFilter(this);
        world.SetDestructionListener(this);
        b2BodyDef def;
        def.type = b2_staticBody;
        ground = world.CreateBody(&def);
        std::fill(std::begin(masks), std::end(masks), 0xFFFFFFFFu);
    }

    Physics2D& owner;
    b2World world{b2Vec2(0.0f, -9.81f)};
    b2Body* ground = nullptr;
    std::uint32_t masks[32];
    std::uint64_t nextSerial = 1;
    float lastDt = GameClock::kFixedDeltaTime;

    std::vector<BodyRec> bodies;
    std::vector<int> freeBodies;
    std::vector<ColliderRec> colliders;
    std::vector<int> freeColliders;
    std::vector<JointRec> joints;
    std::vector<int> freeJoints;
    std::size_t bodyCount = 0, colliderCount = 0, jointCount = 0;

    std::vector<std::uint64_t> touching, touchingKeys;           // pair keys, sorted
    std::vector<std::pair<std::uint64_t, b2Contact*>> touchingNow; // scratch for one step
    std::vector<Pair> overlapping, overlappingNow;
    std::vector<Impact> impacts;
    std::vector<Event> events, dispatching;
    std::vector<ObjectId> brokenJoints;
    std::size_t brokenJointTotal = 0; // since the world was made
    std::vector<b2Fixture*> found; // scratch for AABB queries
    std::vector<Collider2D*> scratchColliders;

    // --- helpers ---------------------------------------------------------------------------
    static int IndexOf(b2Fixture* f) { return static_cast<int>(f->GetUserData().pointer) - 1; }
    ColliderRec& RecOf(b2Fixture* f) { return colliders[static_cast<std::size_t>(IndexOf(f))]; }
    BodyRec* BodyRecOf(b2Body* b) {
        const auto p = b->GetUserData().pointer;
        return p ? &bodies[p - 1] : nullptr;
    }
    BodyRec& Rec(const Rigidbody2D& rb) { return bodies[static_cast<std::size_t>(rb.slot.index)]; }
    ColliderRec& Rec(const Collider2D& c) { return colliders[static_cast<std::size_t>(c.slot.index)]; }
    JointRec& Rec(const Joint2D& j) { return joints[static_cast<std::size_t>(j.slot.index)]; }

    template <typename R>
    static int Allocate(std::vector<R>& recs, std::vector<int>& freeList) {
        if (!freeList.empty()) {
            const int i = freeList.back();
            freeList.pop_back();
            recs[static_cast<std::size_t>(i)] = R{};
            return i;
        }
        recs.emplace_back();
        return static_cast<int>(recs.size() - 1);
    }

    // The nearest body up the hierarchy that is in this world.
    static Rigidbody2D* LiveBodyAbove(const Collider2D& c) {
        for (const Transform* t = &c.GetTransform(); t; t = t->Parent()) {
            if (auto* rb = t->Object().GetComponent<Rigidbody2D>()) {
                if (rb->slot) return rb;
            }
        }
        return nullptr;
    }

    void MarkCollidersUnder(SceneObject& object) {
        scratchColliders.clear();
        object.GetComponentsInChildren(scratchColliders, true);
        for (Collider2D* c : scratchColliders) {
            if (c->slot.world == &owner) Rec(*c).dirty = true;
        }
    }

    void MarkJointsOn(SceneObject& object) {
        for (auto* j : object.GetComponents<Joint2D>()) {
            if (j->slot.world == &owner) Rec(*j).dirty = true;
        }
    }

    // --- library callbacks (record only) -------------------------------------------------------
    bool ShouldCollide(b2Fixture* a, b2Fixture* b) override {
        const ColliderRec& ca = RecOf(a);
        const ColliderRec& cb = RecOf(b);
        return ((masks[ca.layer] >> cb.layer) & 1u) != 0;
    }

    void BeginContact(b2Contact* contact) override {
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) return;
        const ColliderRec& ca = RecOf(fa);
        const ColliderRec& cb = RecOf(fb);
        b2WorldManifold wm;
        contact->GetWorldManifold(&wm);
        const b2Vec2 at = contact->GetManifold()->pointCount > 0 ? wm.points[0] : fa->GetBody()->GetWorldCenter();
        const b2Vec2 va = fa->GetBody()->GetLinearVelocityFromWorldPoint(at);
        const b2Vec2 vb = fb->GetBody()->GetLinearVelocityFromWorldPoint(at);
        Impact impact;
        const bool aFirst = ca.serial < cb.serial;
        impact.lo = aFirst ? ca.serial : cb.serial;
        impact.hi = aFirst ? cb.serial : ca.serial;
        impact.relativeVelocity = aFirst ? FromB2(vb - va) : FromB2(va - vb);
        impacts.push_back(impact);
    }

    void SayGoodbye(b2Joint* joint) override {
        const auto p = joint->GetUserData().pointer;
        if (!p) return;
        JointRec& rec = joints[p - 1];
        rec.joint = nullptr;
        rec.dirty = true;
    }

    void SayGoodbye(b2Fixture* fixture) override {
        ColliderRec& rec = RecOf(fixture);
        std::erase(rec.fixtures, fixture);
        rec.dirty = true;
        if (rec.fixtures.empty()) rec.body = nullptr;
    }

    // --- bodies ----------------------------------------------------------------------------
    // Fixtures carry density 0 inside the library, so its own mass resets (on new or removed
    // shapes, type and rotation changes) never meet its inertia assert; the mass is computed here,
    // shape by shape with the library's formulas and in its order, and set once.
    void ApplyMass(BodyRec& rec) {
        rec.massDirty = false;
        b2Body* body = rec.body;
        if (body->GetType() != b2_dynamicBody) return;
        const Rigidbody2D& rb = *rec.component;
        b2MassData sum;
        sum.mass = 0;
        sum.center.SetZero();
        sum.I = 0;
        for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
            const float density = rb.useAutoMass ? std::max(RecOf(f).component->density, 0.0f) : 1.0f;
            if (density == 0.0f) continue;
            b2MassData md;
            f->GetShape()->ComputeMass(&md, density);
            sum.mass += md.mass;
            sum.center += md.mass * md.center;
            sum.I += md.I;
        }
        if (sum.mass > 0.0f) sum.center *= 1.0f / sum.mass;
        b2MassData md = sum;
        if (!rb.useAutoMass) {
            const float target = std::max(rb.mass, Rigidbody2D::kMinMass);
            const float arm = b2Dot(sum.center, sum.center);
            const float central = sum.mass > 0 ? (sum.I - sum.mass * arm) * (target / sum.mass) : 0.0f;
            md.mass = target;
            md.I = central > 0 ? central + target * arm : 0.0f;
        }
        // The library shifts the inertia back to the centre of mass and asserts it stays positive;
        // a small shape far from its body's origin can lose that to rounding.
        if (md.I > 0 && !(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f)) {
            const float arm = md.mass * b2Dot(md.center, md.center);
            md.I = arm + std::max(arm * 1e-5f, 1e-6f);
            if (!(md.I - md.mass * b2Dot(md.center, md.center) > 0.0f)) md.I = 0;
        }
        body->SetMassData(&md);
    }

    void PushSettings(BodyRec& rec) {
        const Rigidbody2D& rb = *rec.component;
        b2Body* body = rec.body;
        const b2BodyType type = ToB2(rb.bodyType);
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

    void AddBody(Rigidbody2D& rb) {
        if (rb.slot) return;
        if (!VEXA_ASSERT(!world.IsLocked(), "a 2D body was created inside a physics callback")) return;
        const int index = Allocate(bodies, freeBodies);
        BodyRec& rec = bodies[static_cast<std::size_t>(index)];
        rec.component = &rb;
        const Transform& t = rb.GetTransform();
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
        def.userData.pointer = static_cast<std::uintptr_t>(index) + 1;
        rec.body = world.CreateBody(&def);
        rb.slot.world = &owner;
        rb.slot.index = index;
        ++bodyCount;
        MarkCollidersUnder(rb.Object());
        MarkJointsOn(rb.Object());
        ApplyMass(rec);
    }

    void RemoveBody(Rigidbody2D& rb) {
        if (!rb.slot) return;
        BodyRec& rec = Rec(rb);
        rb.velocity = FromB2(rec.body->GetLinearVelocity());
        rb.angularVelocity = rec.body->GetAngularVelocity() * kRad2Deg;
        world.DestroyBody(rec.body); // its fixtures and joints say goodbye
        const int index = rb.slot.index;
        bodies[static_cast<std::size_t>(index)] = BodyRec{};
        freeBodies.push_back(index);
        rb.slot.Reset();
        --bodyCount;
        // The component may be freed next: nothing may keep pointing at it.
        for (ColliderRec& c : colliders) {
            if (c.attached == &rb) {
                c.attached = nullptr;
                c.dirty = true;
            }
        }
    }

    // A pose the game gave the transform since the body last wrote it: teleport.
    void PickUpPose(BodyRec& rec) {
        const Transform& t = rec.component->GetTransform();
        const Vector3 p = t.Position();
        const Quaternion q = t.Rotation();
        if (p == rec.lastPosition && q == rec.lastRotation) return;
        if (!VEXA_ASSERT(Finite(Vector2(p.x, p.y)) && std::isfinite(q.z) && std::isfinite(q.w),
                         "a 2D body's transform was moved to a non-finite pose")) {
            rec.lastPosition = p; // said once; the body stays where it was
            rec.lastRotation = q;
            return;
        }
        b2Body* body = rec.body;
        const float angle = q == rec.lastRotation ? body->GetAngle() : NearestTurn(PlanarAngle(q), body->GetAngle());
        body->SetTransform(b2Vec2(p.x, p.y), angle);
        body->SetAwake(true);
        rec.lastPosition = p;
        rec.lastRotation = q;
    }

    void WritePose(BodyRec& rec) {
        Transform& t = rec.component->GetTransform();
        const b2Vec2 p = rec.body->GetPosition();
        const float angle = rec.body->GetAngle();
        const Vector3 position(p.x, p.y, rec.lastPosition.z);
        const Quaternion& was = rec.lastRotation;
        const Quaternion rotation = was.x == 0 && was.y == 0 ? TurnAboutZ(angle)
                                                             : TurnAboutZ(angle - PlanarAngle(was)) * was;
        t.SetPosition(position);
        t.SetRotation(rotation);
        if (t.Parent()) {
            rec.lastPosition = t.Position();
            rec.lastRotation = t.Rotation();
        } else {
            rec.lastPosition = position;
            rec.lastRotation = rotation;
        }
    }

    // --- colliders -------------------------------------------------------------------------
    void DestroyFixtures(ColliderRec& rec) {
        if (rec.body && !rec.fixtures.empty()) {
            for (b2Fixture* f : rec.fixtures) rec.body->DestroyFixture(f);
            if (BodyRec* br = BodyRecOf(rec.body)) br->massDirty = true;
        }
        rec.fixtures.clear();
        rec.body = nullptr;
    }

    void DestroyOwnBody(ColliderRec& rec) {
        if (!rec.ownBody) return;
        if (rec.body == rec.ownBody) {
            rec.fixtures.clear();
            rec.body = nullptr;
        }
        world.DestroyBody(rec.ownBody);
        rec.ownBody = nullptr;
    }

    void Build(ColliderRec& rec, int index) {
        DestroyFixtures(rec);
        Collider2D& c = *rec.component;
        const Transform& t = c.GetTransform();
        const Vector3 scale = t.LossyScale();
        rec.lastScale = scale;
        rec.lastLocalPosition = t.LocalPosition();
        rec.lastLocalRotation = t.LocalRotation();
        rec.layer = c.Object().Layer() & 31;
        Rigidbody2D* rb = LiveBodyAbove(c);
        rec.attached = rb;
        Placement at;
        at.xf.SetIdentity();
        at.scale = Vector2(scale.x, scale.y);
        b2Body* body;
        if (rb) {
            DestroyOwnBody(rec);
            body = Rec(*rb).body;
            if (&rb->Object() != &c.Object()) {
                // A collider on a child: place it by the two transforms' world poses.
                const Transform& bt = rb->GetTransform();
                const Vector3 bp = bt.Position();
                const Vector3 cp = t.Position();
                const b2Rot bodyTurn(PlanarAngle(bt.Rotation()));
                at.xf.p = b2MulT(bodyTurn, b2Vec2(cp.x - bp.x, cp.y - bp.y));
                at.xf.q.Set(PlanarAngle(t.Rotation()) - bodyTurn.GetAngle());
            }
        } else {
            rec.lastPosition = t.Position();
            rec.lastRotation = t.Rotation();
            const b2Vec2 p(rec.lastPosition.x, rec.lastPosition.y);
            const float angle = PlanarAngle(rec.lastRotation);
            if (!rec.ownBody) {
                b2BodyDef def;
                def.type = b2_staticBody;
                def.position = p;
                def.angle = angle;
                rec.ownBody = world.CreateBody(&def);
            } else {
                rec.ownBody->SetTransform(p, angle);
            }
            body = rec.ownBody;
        }
        const bool usable = Finite(at.scale) && Finite(c.offset);
        if (!usable && !rec.warned) {
            rec.warned = true;
            Log::Error("2D collider on " + Describe(c) + " has a non-finite scale or offset; it collides with nothing");
        }
        const ShapeSet shapes = usable ? MakeShapes(c, at) : ShapeSet{};
        if (shapes.nonFinite && !rec.warned) {
            rec.warned = true;
            Log::Error("PolygonCollider2D on " + Describe(c) + ": an outline has a non-finite point; it collides with nothing");
        }
        if (shapes.incomplete && !rec.warned) {
            rec.warned = true;
            Log::Warn("PolygonCollider2D on " + Describe(c) +
                      ": an outline crosses itself or has no area; only part of it collides");
        }
        b2FixtureDef fd;
        fd.density = 0; // see ApplyMass
        fd.friction = c.friction;
        fd.restitution = c.bounciness;
        fd.isSensor = c.isTrigger;
        fd.userData.pointer = static_cast<std::uintptr_t>(index) + 1;
        for (const auto& s : shapes.circles) {
            fd.shape = &s;
            rec.fixtures.push_back(body->CreateFixture(&fd));
        }
        for (const auto& s : shapes.polygons) {
            fd.shape = &s;
            rec.fixtures.push_back(body->CreateFixture(&fd));
        }
        rec.body = body;
        if (rb) Rec(*rb).massDirty = true;
        rec.dirty = false; // last: dropping the old static body reported its shapes gone
    }

    void AddCollider(Collider2D& c) {
        if (c.slot) return;
        const int index = Allocate(colliders, freeColliders);
        ColliderRec& rec = colliders[static_cast<std::size_t>(index)];
        rec.component = &c;
        rec.serial = nextSerial++;
        rec.dirty = true;
        c.slot.world = &owner;
        c.slot.index = index;
        ++colliderCount;
    }

    void RemoveCollider(Collider2D& c) {
        if (!c.slot) return;
        ColliderRec& rec = Rec(c);
        DestroyFixtures(rec);
        DestroyOwnBody(rec);
        const int index = c.slot.index;
        colliders[static_cast<std::size_t>(index)] = ColliderRec{};
        freeColliders.push_back(index);
        c.slot.Reset();
        --colliderCount;
    }

    void UpdateMaterial(ColliderRec& rec) {
        const Collider2D& c = *rec.component;
        for (b2Fixture* f : rec.fixtures) {
            f->SetFriction(c.friction);
            f->SetRestitution(c.bounciness);
            if (f->IsSensor() != c.isTrigger) f->SetSensor(c.isTrigger);
        }
        // Density changes move the mass of automatic-mass bodies.
        if (rec.attached && rec.attached->slot) ApplyMass(Rec(*rec.attached));
    }

    // --- joints ----------------------------------------------------------------------------
    void DestroyJoint(JointRec& rec) {
        if (rec.joint) world.DestroyJoint(rec.joint);
        rec.joint = nullptr;
    }

    void BuildJoint(JointRec& rec, int index) {
        DestroyJoint(rec);
        Joint2D& j = *rec.component;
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
        const b2Vec2 localA(j.anchor.x * ownScale.x, j.anchor.y * ownScale.y);
        b2Vec2 localB;
        if (other) {
            const Vector3 otherScale = other->GetTransform().LossyScale();
            if (j.autoConfigureConnectedAnchor) {
                localB = b->GetLocalPoint(a->GetWorldPoint(localA));
                j.connectedAnchor = Vector2(otherScale.x != 0 ? localB.x / otherScale.x : 0,
                                            otherScale.y != 0 ? localB.y / otherScale.y : 0);
            } else {
                localB = b2Vec2(j.connectedAnchor.x * otherScale.x, j.connectedAnchor.y * otherScale.y);
            }
        } else {
            if (j.autoConfigureConnectedAnchor) j.connectedAnchor = FromB2(a->GetWorldPoint(localA));
            localB = ToB2(j.connectedAnchor);
        }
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
            def.userData.pointer = static_cast<std::uintptr_t>(index) + 1;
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
            def.userData.pointer = static_cast<std::uintptr_t>(index) + 1;
            rec.joint = world.CreateJoint(&def);
        }
        a->SetAwake(true);
        b->SetAwake(true);
    }

    // A mouse joint from the ground: it grabs the body at the anchor and pulls it toward the target.
    void BuildTargetJoint(JointRec& rec, const TargetJoint2D& t, Rigidbody2D& own, int index) {
        rec.dirty = false;
        b2Body* body = Rec(own).body;
        const Vector3 scale = own.GetTransform().LossyScale();
        b2MouseJointDef def;
        def.bodyA = ground;
        def.bodyB = body;
        def.target = body->GetWorldPoint(b2Vec2(t.Anchor().x * scale.x, t.Anchor().y * scale.y));
        def.maxForce = t.maxForce;
        b2LinearStiffness(def.stiffness, def.damping, t.frequency, t.dampingRatio, ground, body);
        def.collideConnected = true;
        def.userData.pointer = static_cast<std::uintptr_t>(index) + 1;
        auto* mouse = static_cast<b2MouseJoint*>(world.CreateJoint(&def));
        mouse->SetTarget(ToB2(t.target));
        rec.joint = mouse;
        body->SetAwake(true);
    }

    void RefreshJoint(JointRec& rec) {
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

    void AddJoint(Joint2D& j) {
        if (j.slot) return;
        const int index = Allocate(joints, freeJoints);
        joints[static_cast<std::size_t>(index)].component = &j;
        j.slot.world = &owner;
        j.slot.index = index;
        ++jointCount;
    }

    void RemoveJoint(Joint2D& j) {
        if (!j.slot) return;
        JointRec& rec = Rec(j);
        DestroyJoint(rec);
        const int index = j.slot.index;
        joints[static_cast<std::size_t>(index)] = JointRec{};
        freeJoints.push_back(index);
        j.slot.Reset();
        --jointCount;
    }

    // --- keeping the world in step with the scene --------------------------------------------
    void Sync(float dt) {
        if (!VEXA_ASSERT(!world.IsLocked(), "the 2D world was used inside a physics callback")) return;
        for (BodyRec& rec : bodies) {
            if (!rec.component || rec.retired) continue;
            if (rec.component->LifecycleState().destroyed) {
                // Gone for the game already; the record goes when the component's OnDestroy runs.
                rec.retired = true;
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
                if (rec.moveQueued) body->SetLinearVelocity((1.0f / dt) * (rec.moveTarget - body->GetPosition()));
                if (rec.turnQueued) body->SetAngularVelocity((rec.turnTarget - body->GetAngle()) / dt);
                body->SetAwake(true);
                rec.moveQueued = rec.turnQueued = false;
            }
        }
        for (std::size_t i = 0; i < colliders.size(); ++i) {
            ColliderRec& rec = colliders[i];
            if (!rec.component) continue;
            Collider2D& c = *rec.component;
            if (!Alive(&c)) {
                if (!rec.fixtures.empty() || rec.ownBody) {
                    DestroyFixtures(rec);
                    DestroyOwnBody(rec);
                }
                continue;
            }
            if (rec.attached && rec.attached->slot && Rec(*rec.attached).retired) rec.dirty = true;
            const Transform& t = c.GetTransform();
            if (!rec.dirty && t.LossyScale() != rec.lastScale) rec.dirty = true;
            if (!rec.dirty && rec.attached && &rec.attached->Object() != &c.Object() &&
                (t.LocalPosition() != rec.lastLocalPosition || t.LocalRotation() != rec.lastLocalRotation)) {
                rec.dirty = true;
            }
            if (rec.dirty) {
                Build(rec, static_cast<int>(i));
                continue;
            }
            const int layer = c.Object().Layer() & 31;
            if (layer != rec.layer) {
                rec.layer = layer;
                for (b2Fixture* f : rec.fixtures) f->Refilter();
            }
            if (rec.ownBody) {
                const Vector3 p = t.Position();
                const Quaternion q = t.Rotation();
                if (p != rec.lastPosition || q != rec.lastRotation) {
                    rec.ownBody->SetTransform(b2Vec2(p.x, p.y), PlanarAngle(q));
                    rec.lastPosition = p;
                    rec.lastRotation = q;
                }
            }
        }
        for (std::size_t i = 0; i < joints.size(); ++i) {
            JointRec& rec = joints[i];
            if (!rec.component) continue;
            if (!Alive(rec.component)) {
                DestroyJoint(rec);
                continue;
            }
            if (rec.dirty) BuildJoint(rec, static_cast<int>(i));
        }
        for (BodyRec& rec : bodies) {
            if (rec.component && !rec.retired && rec.massDirty) ApplyMass(rec);
        }
    }

    // --- after a step ------------------------------------------------------------------------
    void AfterStep(float dt) {
        for (BodyRec& rec : bodies) {
            if (!rec.component || rec.retired) continue;
            b2Body* body = rec.body;
            if (rec.restoreVelocity) {
                body->SetLinearVelocity(rec.savedVelocity);
                body->SetAngularVelocity(rec.savedSpin);
                rec.restoreVelocity = false;
            }
            if (!body->IsEnabled() || body->GetType() == b2_staticBody) continue;
            const bool awake = body->IsAwake();
            if (awake || rec.wasAwake) WritePose(rec);
            rec.wasAwake = awake;
        }
        CheckBreaks(dt);
        CollectTouching();
        CollectOverlaps();
        impacts.clear();
    }

    void CheckBreaks(float dt) {
        const float inverseDt = dt > 0 ? 1.0f / dt : 0.0f;
        for (JointRec& rec : joints) {
            if (!rec.joint || !rec.component) continue;
            Joint2D& j = *rec.component;
            if (std::isinf(j.breakForce) && std::isinf(j.breakTorque)) continue;
            const float force = rec.joint->GetReactionForce(inverseDt).Length();
            const float torque = std::fabs(rec.joint->GetReactionTorque(inverseDt));
            if (force > j.breakForce || torque > j.breakTorque) {
                DestroyJoint(rec);
                j.broken = true;
                brokenJoints.push_back(j.Id());
                ++brokenJointTotal;
            }
        }
    }

    Pair MakePair(const ColliderRec& x, const ColliderRec& y) const {
        Pair p;
        const bool xFirst = x.serial < y.serial;
        p.lo = xFirst ? x.serial : y.serial;
        p.hi = xFirst ? y.serial : x.serial;
        p.a = xFirst ? x.component->Id() : y.component->Id();
        p.b = xFirst ? y.component->Id() : x.component->Id();
        return p;
    }

    static std::uint64_t PairKey(std::uint64_t x, std::uint64_t y) {
        return x < y ? (x << 32) | y : (y << 32) | x;
    }

    // Collision enter: the colliders touching after this step that did not touch after the last
    // one. Pieces of the same two colliders count as one pair.
    void CollectTouching() {
        touchingNow.clear();
        for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
            if (!contact->IsTouching() || !contact->IsEnabled()) continue;
            b2Fixture* fa = contact->GetFixtureA();
            b2Fixture* fb = contact->GetFixtureB();
            if (fa->IsSensor() || fb->IsSensor()) continue;
            touchingNow.push_back({PairKey(RecOf(fa).serial, RecOf(fb).serial), contact});
        }
        std::sort(touchingNow.begin(), touchingNow.end(),
                  [](const auto& x, const auto& y) { return x.first < y.first; });
        touchingKeys.clear();
        std::size_t k = 0;
        for (std::size_t i = 0; i < touchingNow.size(); ++i) {
            const std::uint64_t key = touchingNow[i].first;
            if (i > 0 && key == touchingNow[i - 1].first) continue;
            touchingKeys.push_back(key);
            while (k < touching.size() && touching[k] < key) ++k;
            if (k < touching.size() && touching[k] == key) continue;
            b2Contact* first = touchingNow[i].second;
            const ColliderRec& x = RecOf(first->GetFixtureA());
            const ColliderRec& y = RecOf(first->GetFixtureB());
            const bool xFirst = x.serial < y.serial;
            const std::uint64_t lo = xFirst ? x.serial : y.serial;
            Event e{EventType::CollisionEnter, (xFirst ? x : y).component->Id(), (xFirst ? y : x).component->Id()};
            bool haveImpact = false;
            for (const Impact& im : impacts) {
                if (PairKey(im.lo, im.hi) == key) {
                    e.touch.relativeVelocity = im.relativeVelocity;
                    haveImpact = true;
                    break;
                }
            }
            for (std::size_t j = i; j < touchingNow.size() && touchingNow[j].first == key; ++j) {
                b2Contact* c = touchingNow[j].second;
                b2WorldManifold wm;
                c->GetWorldManifold(&wm);
                // The library's normal points from fixture A to fixture B; events point a to b.
                const bool flip = RecOf(c->GetFixtureA()).serial != lo;
                const b2Vec2 n = flip ? -wm.normal : wm.normal;
                for (int q = 0; q < c->GetManifold()->pointCount; ++q) {
                    e.touch.AddContact({FromB2(wm.points[q]), FromB2(n), wm.separations[q]});
                }
                if (!haveImpact && c->GetManifold()->pointCount > 0) {
                    const b2Body* ba = (flip ? c->GetFixtureB() : c->GetFixtureA())->GetBody();
                    const b2Body* bb = (flip ? c->GetFixtureA() : c->GetFixtureB())->GetBody();
                    e.touch.relativeVelocity = FromB2(bb->GetLinearVelocityFromWorldPoint(wm.points[0]) -
                                                      ba->GetLinearVelocityFromWorldPoint(wm.points[0]));
                    haveImpact = true;
                }
            }
            events.push_back(std::move(e));
        }
        std::swap(touching, touchingKeys);
    }

    struct Gather final : b2QueryCallback {
        std::vector<b2Fixture*>* out = nullptr;
        bool ReportFixture(b2Fixture* fixture) override {
            out->push_back(fixture);
            return true;
        }
    };

    void Query(const b2AABB& box) {
        found.clear();
        Gather gather;
        gather.out = &found;
        world.QueryAABB(&gather, box);
    }

    // Triggers: an exact overlap test after every step (the contact list lags a step and never
    // pairs kinematic with static bodies).
    void CollectOverlaps() {
        overlappingNow.clear();
        for (ColliderRec& rec : colliders) {
            if (!rec.component || rec.fixtures.empty() || !rec.component->isTrigger || !Alive(rec.component)) continue;
            for (b2Fixture* f : rec.fixtures) {
                const b2Body* bodyF = f->GetBody();
                if (!bodyF->IsEnabled()) continue;
                for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                    Query(f->GetAABB(child));
                    for (b2Fixture* g : found) {
                        ColliderRec& other = RecOf(g);
                        if (&other == &rec || !Alive(other.component)) continue;
                        const b2Body* bodyG = g->GetBody();
                        if (bodyG == bodyF) continue;
                        if (bodyF->GetType() == b2_staticBody && bodyG->GetType() == b2_staticBody) continue;
                        if (((masks[rec.layer] >> other.layer) & 1u) == 0) continue;
                        const Pair p = MakePair(rec, other);
                        const bool known = std::any_of(overlappingNow.begin(), overlappingNow.end(),
                                                       [&](const Pair& q) { return q.SameAs(p); });
                        if (known) continue;
                        for (int gc = 0; gc < g->GetShape()->GetChildCount(); ++gc) {
                            if (b2TestOverlap(f->GetShape(), child, g->GetShape(), gc, bodyF->GetTransform(),
                                              bodyG->GetTransform())) {
                                overlappingNow.push_back(p);
                                break;
                            }
                        }
                    }
                }
            }
        }
        std::sort(overlappingNow.begin(), overlappingNow.end());
        // Exits, then enters, then stays: each list in pair order.
        std::size_t k = 0;
        for (const Pair& was : overlapping) {
            while (k < overlappingNow.size() && overlappingNow[k] < was) ++k;
            if (k < overlappingNow.size() && overlappingNow[k].SameAs(was)) continue;
            events.push_back({EventType::TriggerExit, was.a, was.b});
        }
        k = 0;
        for (const Pair& now : overlappingNow) {
            while (k < overlapping.size() && overlapping[k] < now) ++k;
            if (k < overlapping.size() && overlapping[k].SameAs(now)) continue;
            events.push_back({EventType::TriggerEnter, now.a, now.b});
        }
        for (const Pair& now : overlappingNow) events.push_back({EventType::TriggerStay, now.a, now.b});
        std::swap(overlapping, overlappingNow);
    }

    // --- sending ---------------------------------------------------------------------------
    template <typename Fn>
    static void Send(ObjectId colliderId, Fn&& fn) {
        Collider2D* c = Resolve<Collider2D>(colliderId);
        if (!c) return;
        SceneObject* first = &c->Object();
        Rigidbody2D* rb = c->AttachedRigidbody();
        SceneObject* second = rb && &rb->Object() != first ? &rb->Object() : nullptr;
        for (SceneObject* target : {first, second}) {
            if (!target) continue;
            for (std::size_t i = 0; i < target->Components().size(); ++i) {
                Component* receiver = target->Components()[i].get();
                if (receiver->LifecycleState().destroyed) continue;
                if (!Resolve<Collider2D>(colliderId)) return; // a handler destroyed it
                fn(*receiver);
            }
        }
    }

    void Dispatch() {
        dispatching.clear();
        std::swap(dispatching, events);
        for (const Event& e : dispatching) {
            Collider2D* a = Resolve<Collider2D>(e.a);
            Collider2D* b = Resolve<Collider2D>(e.b);
            if (!a || !b) continue;
            switch (e.type) {
            case EventType::CollisionEnter: {
                Collision2D seenByA = e.touch;
                seenByA.collider = b;
                seenByA.otherCollider = a;
                seenByA.rigidbody = b->AttachedRigidbody();
                seenByA.otherRigidbody = a->AttachedRigidbody();
                for (auto& cp : seenByA.contacts) cp.normal = -cp.normal;
                Send(e.a, [&](Component& r) { r.OnCollisionEnter2D(seenByA); });
                a = Resolve<Collider2D>(e.a);
                b = Resolve<Collider2D>(e.b);
                if (!a || !b) break;
                Collision2D seenByB = e.touch;
                seenByB.collider = a;
                seenByB.otherCollider = b;
                seenByB.rigidbody = a->AttachedRigidbody();
                seenByB.otherRigidbody = b->AttachedRigidbody();
                seenByB.relativeVelocity = -e.touch.relativeVelocity;
                Send(e.b, [&](Component& r) { r.OnCollisionEnter2D(seenByB); });
                break;
            }
            case EventType::TriggerEnter:
            case EventType::TriggerStay:
            case EventType::TriggerExit: {
                const EventType type = e.type;
                auto deliver = [type](Component& r, Collider2D& other) {
                    if (type == EventType::TriggerEnter) r.OnTriggerEnter2D(other);
                    else if (type == EventType::TriggerStay) r.OnTriggerStay2D(other);
                    else r.OnTriggerExit2D(other);
                };
                Send(e.a, [&](Component& r) {
                    if (Collider2D* other = Resolve<Collider2D>(e.b)) deliver(r, *other);
                });
                Send(e.b, [&](Component& r) {
                    if (Collider2D* other = Resolve<Collider2D>(e.a)) deliver(r, *other);
                });
                break;
            }
            }
        }
        dispatching.clear();
        std::vector<ObjectId> broken;
        std::swap(broken, brokenJoints);
        for (ObjectId id : broken) {
            Joint2D* j = Resolve<Joint2D>(id);
            if (!j) continue;
            SceneObject& object = j->Object();
            for (std::size_t i = 0; i < object.Components().size(); ++i) {
                Component* c = object.Components()[i].get();
                if (c->LifecycleState().destroyed) continue;
                if (auto* listener = dynamic_cast<JointBreakListener2D*>(c)) listener->OnJointBreak2D(*j);
                if (!Resolve<Joint2D>(id)) break;
            }
            if (Resolve<Joint2D>(id)) object.GetScene().Destroy(j);
        }
    }

    // --- queries ---------------------------------------------------------------------------
    bool Eligible(const ColliderRec& rec, std::uint32_t layerMask) const {
        if (!rec.component || !Alive(rec.component)) return false;
        if (rec.component->isTrigger && !owner.queriesHitTriggers) return false;
        return ((layerMask >> (rec.component->Object().Layer() & 31)) & 1u) != 0;
    }

    static bool Contains(const ColliderRec& rec, b2Vec2 p) {
        return std::any_of(rec.fixtures.begin(), rec.fixtures.end(), [&](b2Fixture* f) { return f->TestPoint(p); });
    }

    void PointQuery(Vector2 point, std::uint32_t layerMask, std::vector<Collider2D*>& out, std::size_t limit) {
        out.clear();
        if (!Finite(point)) return; // the library's point test reads NaN as inside
        const b2Vec2 p = ToB2(point);
        b2AABB box;
        box.lowerBound = p - b2Vec2(kPointBox, kPointBox);
        box.upperBound = p + b2Vec2(kPointBox, kPointBox);
        Query(box);
        for (b2Fixture* f : found) {
            const ColliderRec& rec = RecOf(f);
            if (!Eligible(rec, layerMask) || !f->TestPoint(p)) continue;
            if (std::find(out.begin(), out.end(), rec.component) != out.end()) continue;
            out.push_back(rec.component);
            if (out.size() >= limit) return;
        }
    }

    int CircleQuery(Vector2 center, float radius, std::uint32_t layerMask, std::span<Collider2D*> results) {
        if (results.empty() || !Finite(center) || std::isnan(radius)) return 0;
        b2CircleShape circle;
        circle.m_radius = std::max(radius, 0.0f);
        b2Transform at;
        at.Set(ToB2(center), 0);
        b2AABB box;
        box.lowerBound = ToB2(center) - b2Vec2(circle.m_radius, circle.m_radius);
        box.upperBound = ToB2(center) + b2Vec2(circle.m_radius, circle.m_radius);
        Query(box);
        std::size_t count = 0;
        for (b2Fixture* f : found) {
            const ColliderRec& rec = RecOf(f);
            if (!Eligible(rec, layerMask)) continue;
            const auto end = results.begin() + static_cast<std::ptrdiff_t>(count);
            if (std::find(results.begin(), end, rec.component) != end) continue;
            bool hit = false;
            for (int child = 0; child < f->GetShape()->GetChildCount() && !hit; ++child) {
                hit = Separate(circle, 0, at, *f->GetShape(), child, f->GetBody()->GetTransform()).distance <= 0;
            }
            if (!hit) continue;
            results[count++] = rec.component;
            if (count == results.size()) break;
        }
        return static_cast<int>(count);
    }

    struct RayCollector final : b2RayCastCallback {
        Impl* impl = nullptr;
        std::uint32_t layerMask = 0;
        b2Vec2 origin{0, 0};
        bool all = false;
        std::vector<std::pair<RaycastHit2D, std::uint64_t>> hits; // hit and the collider's serial
        std::vector<std::pair<const ColliderRec*, bool>> containsOrigin;

        bool Holds(const ColliderRec& rec) {
            for (const auto& [r, inside] : containsOrigin) {
                if (r == &rec) return inside;
            }
            const bool inside = Contains(rec, origin);
            containsOrigin.emplace_back(&rec, inside);
            return inside;
        }

        float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
            const ColliderRec& rec = impl->RecOf(fixture);
            if (!impl->Eligible(rec, layerMask)) return -1;
            // A concave collider's pieces meet inside it; a ray from within must not stop there.
            if (Holds(rec)) return -1;
            RaycastHit2D hit;
            hit.collider = rec.component;
            hit.point = FromB2(point);
            hit.normal = FromB2(normal);
            hit.fraction = fraction;
            for (auto& [kept, serial] : hits) {
                if (kept.collider == hit.collider) {
                    if (fraction < kept.fraction) kept = hit;
                    return all ? 1.0f : fraction;
                }
            }
            if (!all) {
                hits.clear();
                hits.emplace_back(hit, rec.serial);
                return fraction;
            }
            hits.emplace_back(hit, rec.serial);
            return 1.0f;
        }
    };

    std::vector<RaycastHit2D> Ray(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask, bool all) {
        std::vector<RaycastHit2D> out;
        const Vector2 unit = Normalized(direction);
        if (unit == Vector2{0, 0} || !(distance > 0)) {
            // No direction: the colliders at the start point answer, at distance zero.
            PointQuery(origin, layerMask, scratchColliders, all ? SIZE_MAX : 1);
            for (Collider2D* c : scratchColliders) out.push_back({c, origin, -unit, 0.0f, 0.0f});
            return out;
        }
        const float length = std::min(distance, kMaxRayLength);
        const b2Vec2 from = ToB2(origin);
        const b2Vec2 to = ToB2(origin + unit * length);
        // The library aborts on a ray of no length (a non-finite origin, or one so far out that
        // the step rounds away).
        if (!VEXA_ASSERT(std::isfinite(origin.x) && std::isfinite(origin.y) && (to - from).LengthSquared() > 0.0f,
                         "2D ray from a non-finite or unreachably distant origin")) {
            return out;
        }
        RayCollector collector;
        collector.impl = this;
        collector.layerMask = layerMask;
        collector.origin = ToB2(origin);
        collector.all = all;
        world.RayCast(&collector, from, to);
        std::stable_sort(collector.hits.begin(), collector.hits.end(), [](const auto& x, const auto& y) {
            return x.first.fraction != y.first.fraction ? x.first.fraction < y.first.fraction : x.second < y.second;
        });
        for (auto& [hit, serial] : collector.hits) {
            hit.distance = hit.fraction * length;
            hit.fraction = hit.distance / distance;
            if (std::isinf(distance)) hit.fraction = hit.distance / length;
            out.push_back(hit);
            if (!all) break;
        }
        return out;
    }

    ColliderDistance2D Distance(const ColliderRec& a, const ColliderRec& b) const {
        ColliderDistance2D best;
        for (b2Fixture* fa : a.fixtures) {
            for (b2Fixture* fb : b.fixtures) {
                const Separation s = Separate(*fa->GetShape(), 0, fa->GetBody()->GetTransform(), *fb->GetShape(), 0,
                                              fb->GetBody()->GetTransform());
                if (!best.isValid || s.distance < best.distance) {
                    best.isValid = true;
                    best.distance = s.distance;
                    best.pointA = FromB2(s.pointA);
                    best.pointB = FromB2(s.pointB);
                    best.normal = FromB2(s.normal);
                }
            }
        }
        return best;
    }
};

// ---------------------------------------------------------------------------------------------

Physics2D::Physics2D(const std::filesystem::path& assetsDir) : impl(std::make_unique<Impl>(*this)) {
    if (assetsDir.empty()) return;
    const auto file = assetsDir / "ProjectSettings" / "physics2d.json";
    std::error_code error;
    if (std::filesystem::exists(file, error)) LoadSettings(file);
}

Physics2D::~Physics2D() {
    // Components that outlive the world forget it; the library frees its own objects.
    for (auto& rec : impl->bodies) {
        if (rec.component) rec.component->slot.Reset();
    }
    for (auto& rec : impl->colliders) {
        if (rec.component) rec.component->slot.Reset();
    }
    for (auto& rec : impl->joints) {
        if (rec.component) rec.component->slot.Reset();
    }
}

Physics2D& Physics2D::Install(Engine& engine) {
    if (Physics2D* existing = engine.FindSystem<Physics2D>()) return *existing;
    auto created = std::make_unique<Physics2D>();
    Physics2D& world = *created;
    engine.AddSystem(std::move(created), kSystemOrder);
    return world;
}

Physics2D* Physics2D::Find() { return Engine::Exists() ? Engine::Get().FindSystem<Physics2D>() : nullptr; }

Physics2D* Physics2D::For(const Component& component) {
    Physics2D* world = component.GetEngine().FindSystem<Physics2D>();
    if (!world) {
        static bool told = false;
        if (!told) {
            Log::Error("2D physics component on " + Describe(component) +
                       " has no world: add a Physics2D system to the engine");
        }
        told = true;
    }
    return world;
}

Vector2 Physics2D::Gravity() const { return FromB2(impl->world.GetGravity()); }
void Physics2D::SetGravity(Vector2 g) { impl->world.SetGravity(ToB2(g)); }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!VEXA_ASSERT(layerA >= 0 && layerA < 32 && layerB >= 0 && layerB < 32, "layers are 0..31")) return;
    const auto a = static_cast<unsigned>(layerA);
    const auto b = static_cast<unsigned>(layerB);
    if (ignore) {
        impl->masks[a] &= ~(1u << b);
        impl->masks[b] &= ~(1u << a);
    } else {
        impl->masks[a] |= 1u << b;
        impl->masks[b] |= 1u << a;
    }
    // Pairs already touching are looked at again.
    for (auto& rec : impl->colliders) {
        if (rec.component && (rec.layer == layerA || rec.layer == layerB)) {
            for (b2Fixture* f : rec.fixtures) f->Refilter();
        }
    }
}

bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) const {
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32) return false;
    return ((impl->masks[layerA] >> layerB) & 1u) == 0;
}

namespace {
std::optional<nlohmann::json> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (doc.is_discarded()) return nlohmann::json();
    return doc;
}

// The layer names of {"layers": [32 names]}; empty when the file has none.
std::vector<std::string> LayerNames(const std::filesystem::path& file) {
    std::vector<std::string> names;
    const auto doc = ReadJson(file);
    if (!doc || !doc->is_object() || !doc->contains("layers") || !(*doc)["layers"].is_array()) return names;
    for (const auto& name : (*doc)["layers"]) names.push_back(name.is_string() ? name.get<std::string>() : "");
    return names;
}
} // namespace

bool Physics2D::LoadSettings(const std::filesystem::path& file, const std::function<int(std::string_view)>& givenLayerOf) {
    const std::string where = file.string();
    const auto read = ReadJson(file);
    if (!read) {
        Log::Error(where + ": cannot read the 2D physics settings");
        return false;
    }
    std::function<int(std::string_view)> layerOf = givenLayerOf;
    if (!layerOf) {
        const auto names = std::make_shared<std::vector<std::string>>(LayerNames(file.parent_path() / "layers.json"));
        layerOf = [names](std::string_view name) {
            for (std::size_t i = 0; i < names->size() && i < 32; ++i) {
                if (!name.empty() && (*names)[i] == name) return static_cast<int>(i);
            }
            return -1;
        };
    }
    const nlohmann::json& doc = *read;
    if (!doc.is_object()) {
        Log::Error(where + ": not a JSON object; 2D physics settings unchanged");
        return false;
    }
    if (auto it = doc.find("gravity"); it != doc.end()) {
        if (it->is_array() && it->size() >= 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
            SetGravity({(*it)[0].get<float>(), (*it)[1].get<float>()});
        } else {
            Log::Error(where + ": gravity: expected [x, y]");
        }
    }
    if (auto it = doc.find("queriesHitTriggers"); it != doc.end()) {
        if (it->is_boolean()) queriesHitTriggers = it->get<bool>();
        else Log::Error(where + ": queriesHitTriggers: expected true or false");
    }
    if (auto it = doc.find("ignoreCollisions"); it != doc.end()) {
        if (!it->is_array()) {
            Log::Error(where + ": ignoreCollisions: expected a list of layer pairs");
        } else {
            auto layer = [&](const nlohmann::json& v) {
                if (v.is_number_integer()) {
                    const auto n = v.get<long long>();
                    return n >= 0 && n < 32 ? static_cast<int>(n) : -1;
                }
                return v.is_string() ? layerOf(v.get<std::string>()) : -1;
            };
            for (std::size_t i = 0; i < it->size(); ++i) {
                const auto& pair = (*it)[i];
                const int a = pair.is_array() && pair.size() == 2 ? layer(pair[0]) : -1;
                const int b = pair.is_array() && pair.size() == 2 ? layer(pair[1]) : -1;
                if (a < 0 || b < 0) {
                    Log::Error(where + ": ignoreCollisions[" + std::to_string(i) + "]: expected two known layers, got " +
                               pair.dump());
                    continue;
                }
                IgnoreLayerCollision(a, b);
            }
        }
    }
    return true;
}

void Physics2D::SyncTransforms() { impl->Sync(0); }

void Physics2D::PhysicsStep(float dt) {
    impl->Sync(dt);
    impl->lastDt = dt;
    impl->world.Step(dt, kVelocityIterations, kPositionIterations);
    impl->AfterStep(dt);
}

void Physics2D::DispatchContacts() { impl->Dispatch(); }

void Physics2D::BeforeSceneLoad() {
    impl->events.clear();
    impl->brokenJoints.clear();
}

std::size_t Physics2D::BodyCount() const { return impl->bodyCount; }
std::size_t Physics2D::ShapeCount() const {
    std::size_t n = 0;
    for (const auto& rec : impl->colliders) n += rec.fixtures.size();
    return n;
}
std::size_t Physics2D::BrokenJointCount() const { return impl->brokenJointTotal; }

std::size_t Physics2D::JointCount() const {
    std::size_t n = 0;
    for (const auto& rec : impl->joints) n += rec.joint ? 1 : 0;
    return n;
}

// --- queries ---------------------------------------------------------------------------------

Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
    Physics2D* w = Find();
    if (!w) return nullptr;
    w->impl->Sync(0);
    w->impl->PointQuery(point, layerMask, w->impl->scratchColliders, 1);
    return w->impl->scratchColliders.empty() ? nullptr : w->impl->scratchColliders.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, std::uint32_t layerMask) {
    std::vector<Collider2D*> out;
    Physics2D* w = Find();
    if (!w) return out;
    w->impl->Sync(0);
    w->impl->PointQuery(point, layerMask, out, SIZE_MAX);
    return out;
}

Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask) {
    Collider2D* first = nullptr;
    return OverlapCircleNonAlloc(center, radius, std::span<Collider2D*>(&first, 1), layerMask) ? first : nullptr;
}

int Physics2D::OverlapCircleNonAlloc(Vector2 center, float radius, std::span<Collider2D*> results,
                                     std::uint32_t layerMask) {
    Physics2D* w = Find();
    if (!w) return 0;
    w->impl->Sync(0);
    return w->impl->CircleQuery(center, radius, layerMask, results);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask) {
    Physics2D* w = Find();
    if (!w) return {};
    w->impl->Sync(0);
    auto hits = w->impl->Ray(origin, direction, distance, layerMask, false);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                std::uint32_t layerMask) {
    Physics2D* w = Find();
    if (!w) return {};
    w->impl->Sync(0);
    return w->impl->Ray(origin, direction, distance, layerMask, true);
}

ColliderDistance2D Physics2D::Distance(const Collider2D& a, const Collider2D& b) {
    Physics2D* w = a.slot.world;
    if (!w || b.slot.world != w || &a == &b) return {};
    w->impl->Sync(0);
    if (!a.slot || !b.slot) return {};
    return w->impl->Distance(w->impl->Rec(a), w->impl->Rec(b));
}

// --- the component side ----------------------------------------------------------------------

void Physics2D::AddBody(Rigidbody2D& body) { impl->AddBody(body); }
void Physics2D::RemoveBody(Rigidbody2D& body) { impl->RemoveBody(body); }

Physics2D::BodyState Physics2D::ReadBody(const Rigidbody2D& rb) const {
    BodyState s;
    Impl::BodyRec& rec = impl->Rec(rb);
    impl->PickUpPose(rec); // a transform the game just moved is where the body is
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

void Physics2D::WriteBody(Rigidbody2D& rb, BodyWrite what) {
    Impl::BodyRec& rec = impl->Rec(rb);
    b2Body* body = rec.body;
    switch (what) {
    case BodyWrite::Settings: impl->PushSettings(rec); break;
    case BodyWrite::Mass: impl->ApplyMass(rec); break;
    case BodyWrite::Velocity:
        body->SetLinearVelocity(ToB2(rb.velocity));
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

void Physics2D::PoseBody(Rigidbody2D& rb, const Vector2* position, const float* degrees, bool move) {
    if (!VEXA_ASSERT((!position || Finite(*position)) && (!degrees || std::isfinite(*degrees)),
                     "a 2D body was given a non-finite pose")) {
        return;
    }
    Impl::BodyRec& rec = impl->Rec(rb);
    b2Body* body = rec.body;
    if (move) {
        if (position) {
            rec.moveQueued = true;
            rec.moveTarget = ToB2(*position);
        }
        if (degrees) {
            rec.turnQueued = true;
            rec.turnTarget = *degrees * kDeg2Rad;
        }
        return;
    }
    impl->PickUpPose(rec); // a pending transform edit first, so it is not lost
    const b2Vec2 p = position ? ToB2(*position) : body->GetPosition();
    const float angle = degrees ? *degrees * kDeg2Rad : body->GetAngle();
    body->SetTransform(p, angle);
    body->SetAwake(true);
    impl->WritePose(rec);
}

void Physics2D::PushBody(Rigidbody2D& rb, Vector2 force, const Vector2* worldPoint, float torque, ForceMode2D mode) {
    if (!VEXA_ASSERT(Finite(force) && std::isfinite(torque) && (!worldPoint || Finite(*worldPoint)),
                     "a 2D body was pushed with a non-finite force")) {
        return;
    }
    b2Body* body = impl->Rec(rb).body;
    if (!body->IsEnabled() || body->GetType() != b2_dynamicBody) return;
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

void Physics2D::AddCollider(Collider2D& collider) { impl->AddCollider(collider); }
void Physics2D::RemoveCollider(Collider2D& collider) { impl->RemoveCollider(collider); }

void Physics2D::ColliderChanged(Collider2D& collider, bool shape) {
    Impl::ColliderRec& rec = impl->Rec(collider);
    if (shape) rec.dirty = true;
    else impl->UpdateMaterial(rec);
}

bool Physics2D::ColliderContains(const Collider2D& collider, Vector2 point) {
    impl->Sync(0);
    if (!collider.slot || !Finite(point)) return false;
    return Impl::Contains(impl->Rec(collider), ToB2(point));
}

Bounds Physics2D::ColliderBounds(const Collider2D& collider) {
    const Transform& t = collider.GetTransform();
    const Vector3 position = t.Position();
    Physics2D* w = collider.slot.world;
    if (w) w->impl->Sync(0);
    b2AABB box;
    box.lowerBound = b2Vec2(b2_maxFloat, b2_maxFloat);
    box.upperBound = -box.lowerBound;
    auto addShape = [&](const b2Shape& shape, const b2Transform& xf) {
        if (shape.GetType() == b2Shape::e_circle) {
            const auto& c = static_cast<const b2CircleShape&>(shape);
            const b2Vec2 p = b2Mul(xf, c.m_p);
            const b2Vec2 r(c.m_radius, c.m_radius);
            box.lowerBound = b2Min(box.lowerBound, p - r);
            box.upperBound = b2Max(box.upperBound, p + r);
            return;
        }
        const auto& poly = static_cast<const b2PolygonShape&>(shape);
        for (int i = 0; i < poly.m_count; ++i) {
            const b2Vec2 v = b2Mul(xf, poly.m_vertices[i]);
            box.lowerBound = b2Min(box.lowerBound, v);
            box.upperBound = b2Max(box.upperBound, v);
        }
    };
    if (w && collider.slot && !w->impl->Rec(collider).fixtures.empty()) {
        for (b2Fixture* f : w->impl->Rec(collider).fixtures) addShape(*f->GetShape(), f->GetBody()->GetTransform());
    } else {
        // Outside the world: the shape where the object stands.
        const Vector3 scale = t.LossyScale();
        Placement local;
        local.xf.SetIdentity();
        local.scale = Vector2(scale.x, scale.y);
        const b2Transform where(b2Vec2(position.x, position.y), b2Rot(PlanarAngle(t.Rotation())));
        const ShapeSet shapes = MakeShapes(collider, local);
        for (const auto& s : shapes.circles) addShape(s, where);
        for (const auto& s : shapes.polygons) addShape(s, where);
    }
    if (box.lowerBound.x > box.upperBound.x) return Bounds{position, Vector3{0, 0, 0}};
    const b2Vec2 c = box.GetCenter();
    const b2Vec2 e = box.GetExtents();
    return Bounds{Vector3(c.x, c.y, position.z), Vector3(e.x, e.y, 0)};
}

void Physics2D::AddJoint(Joint2D& joint) { impl->AddJoint(joint); }
void Physics2D::RemoveJoint(Joint2D& joint) { impl->RemoveJoint(joint); }

void Physics2D::JointChanged(Joint2D& joint, bool rebuild) {
    Impl::JointRec& rec = impl->Rec(joint);
    if (rebuild) rec.dirty = true;
    else impl->RefreshJoint(rec);
}

Vector2 Physics2D::JointReactionForce(const Joint2D& joint) const {
    const b2Joint* j = impl->Rec(joint).joint;
    // The library reports the force on the connected side; the game asks about its own body.
    return j ? -FromB2(j->GetReactionForce(1.0f / impl->lastDt)) : Vector2{0, 0};
}

float Physics2D::JointReactionTorque(const Joint2D& joint) const {
    const b2Joint* j = impl->Rec(joint).joint;
    return j ? -j->GetReactionTorque(1.0f / impl->lastDt) : 0.0f;
}

float Physics2D::HingeAngle(const HingeJoint2D& joint) const {
    const auto* j = static_cast<const b2RevoluteJoint*>(impl->Rec(joint).joint);
    return j ? j->GetJointAngle() * kRad2Deg : 0.0f;
}

float Physics2D::HingeSpeed(const HingeJoint2D& joint) const {
    const auto* j = static_cast<const b2RevoluteJoint*>(impl->Rec(joint).joint);
    return j ? j->GetJointSpeed() * kRad2Deg : 0.0f;
}

} // namespace vexa
