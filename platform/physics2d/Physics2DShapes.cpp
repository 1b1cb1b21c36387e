/*
 * Turns collider components into Box2D fixtures and keeps the two in step. AddCollider only makes
 * a record marked dirty; Build creates the fixtures, on the body of the Rigidbody2D that
 * LiveBodyAbove finds, or else on a static body the collider owns. MakeShapes does the geometry
 * for both Build and ColliderBounds. Shape changes mark the record for a rebuild, while material
 * changes go straight to the existing fixtures. A record lists its fixtures, so they must leave
 * that list when Box2D destroys them.
 */
#include "platform/physics2d/Physics2DWorld.h"

#include "platform/core/Bounds.h"
#include "platform/core/Log.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/PolygonPartition.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Transform.h"

#include <algorithm>

namespace vexa {

using namespace physics2d;

namespace {

constexpr float kMinHalfExtent = 0.001f; // a box is never thinner than 2 mm
constexpr float kMinRadius = 0.0005f;
constexpr float kMinPieceThickness = 0.5f * b2_linearSlop;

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
            // Points closer than half of b2_linearSlop to one already kept are merged, which may
            // leave fewer than three.
            if (b2DistanceSquared(input[i], ps[j]) < (0.5f * b2_linearSlop) * (0.5f * b2_linearSlop)) {
                unique = false;
                break;
            }
        }
        if (unique) ps[n++] = input[i];
    }
    if (n < 3) return false;
    // The hull walk starts from the rightmost point, the lowest one on a tie, because that point
    // must be a hull corner.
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
        // Stops the walk before hull overflows if rounding keeps it from getting back to i0.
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
            // A negative cross product means j lies clockwise of the current candidate, so the
            // walk goes counter-clockwise around the hull. When both lie on one line the farther
            // point wins, which drops points in the middle of a straight edge.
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
        // For corners (0, 0), (1, 0) and (0.5, h) the long edge gives far = h, so the piece is
        // refused once h falls below half of b2_linearSlop.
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
    // The offset keeps the sign of the scale, so a mirrored object mirrors where its collider
    // sits.
    const Vector2 offset = collider.Offset() * scale;
    switch (collider.ShapeKind()) {
    case Collider2D::Kind::Box: {
        const auto& box = static_cast<const BoxCollider2D&>(collider);
        // Size (2, 1) with scale (-3, 2) gives (6, 2), so half extents 3 and 1. A non-finite size
        // becomes zero and ends up at the minimum extents.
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
        // A circle shape cannot become an ellipse, so the larger axis wins: radius 0.5 with scale
        // (2, -3) gives 1.5.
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
            // Points are scaled and placed before the split, so the slop and thickness limits
            // apply to final sizes.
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

} // namespace

// Box2D calls this for fixtures it destroys along with their body, not for direct DestroyFixture
// calls. The record is marked for a rebuild, and the body pointer goes with the last fixture.
void Physics2D::Impl::SayGoodbye(b2Fixture* fixture) {
    ColliderRec& rec = RecOf(fixture);
    std::erase(rec.fixtures, fixture);
    rec.dirty = true;
    if (rec.fixtures.empty()) rec.body = nullptr;
}

// rec.body must still be alive if it is set. The mass is marked stale because fixtures it depended
// on are gone; a body without a BodyRec skips that.
void Physics2D::Impl::DestroyFixtures(ColliderRec& rec) {
    if (rec.body && !rec.fixtures.empty()) {
        for (b2Fixture* f : rec.fixtures) rec.body->DestroyFixture(f);
        if (BodyRec* br = BodyRecOf(rec.body)) br->massDirty = true;
    }
    rec.fixtures.clear();
    rec.body = nullptr;
}

void Physics2D::Impl::DestroyOwnBody(ColliderRec& rec) {
    if (!rec.ownBody) return;
    if (rec.body == rec.ownBody) {
        rec.fixtures.clear();
        rec.body = nullptr;
    }
    world.DestroyBody(rec.ownBody);
    rec.ownBody = nullptr;
}

// Rebuilds from nothing: the old fixtures go first, while rec.body still names the body holding
// them. index must be the record's own place in colliders, because each fixture carries it. The
// scale and pose saved along the way record what the fixtures were built from.
void Physics2D::Impl::Build(ColliderRec& rec, std::uint32_t index) {
    DestroyFixtures(rec);
    Collider2D& c = *rec.component;
    const Transform& t = c.GetTransform();
    const Vector3 scale = t.LossyScale();
    rec.lastScale = scale;
    rec.lastLocalPosition = t.LocalPosition();
    rec.lastLocalRotation = t.LocalRotation();
    rec.layer = c.Object().Layer();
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
            // Turns the world offset back into the body's frame. With the body at (10, 0) turned
            // 90 degrees and the collider at (10, 2), the difference (0, 2) becomes (2, 0).
            at.xf.p = b2MulT(bodyTurn, b2Vec2(cp.x - bp.x, cp.y - bp.y));
            at.xf.q.Set(PlanarAngle(t.Rotation()) - bodyTurn.GetAngle());
        }
    } else {
        rec.lastPosition = t.Position();
        rec.lastRotation = t.Rotation();
        // Looked at again next time unless the pose equals itself (a NaN is pushed every time).
        rec.poseVersion =
            rec.lastPosition == rec.lastPosition && rec.lastRotation == rec.lastRotation ? t.WorldVersion() : 0;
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
    // An unusable collider gets an empty ShapeSet, so the loops below create nothing. The three
    // messages share warned, so a build logs at most one of them, and none while it stays set.
    const bool usable = Finite(at.scale) && Finite(c.offset);
    if (!usable && !rec.warned) {
        rec.warned = true;
        Log::Error("2D collider on " + Describe(c) + " has a non-finite scale or offset; it collides with nothing");
    }
    const ShapeSet shapes = usable ? MakeShapes(c, at) : ShapeSet{};
    if (shapes.nonFinite && !rec.warned) {
        rec.warned = true;
        Log::Error("PolygonCollider2D on " + Describe(c) +
                   ": an outline has a non-finite point; it collides with nothing");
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
    fd.userData.pointer = UserData(index);
    // CreateFixture copies the shape, so the local ShapeSet need not outlive this call.
    for (const auto& s : shapes.circles) {
        fd.shape = &s;
        rec.fixtures.push_back(body->CreateFixture(&fd));
    }
    for (const auto& s : shapes.polygons) {
        fd.shape = &s;
        rec.fixtures.push_back(body->CreateFixture(&fd));
    }
    rec.body = body;
    // With zero density the new fixtures add no mass by themselves, so the body is flagged for a
    // recalculation.
    if (rb) Rec(*rb).massDirty = true;
    rec.dirty = false; // last: dropping the old static body reported its shapes gone
}

// Does nothing for a collider that already has a slot. Serials only go up, which gives Ray its
// order for equal hits.
void Physics2D::Impl::AddCollider(Collider2D& c) {
    if (c.slot) return;
    const Handle record = colliders.Emplace();
    ColliderRec& rec = colliders[record.index];
    rec.component = &c;
    rec.serial = nextSerial++;
    rec.dirty = true;
    c.slot.world = &owner;
    c.slot.record = record;
}

// The record is erased last: destroying the static body can call SayGoodbye, which looks the
// record up through the fixture.
void Physics2D::Impl::RemoveCollider(Collider2D& c) {
    if (!c.slot) return;
    ColliderRec& rec = Rec(c);
    DestroyFixtures(rec);
    DestroyOwnBody(rec);
    colliders.Erase(c.slot.record);
    c.slot.Reset();
}

void Physics2D::Impl::ColliderChanged(Collider2D& c, bool shape) {
    ColliderRec& rec = Rec(c);
    if (shape) rec.dirty = true;
    else UpdateMaterial(rec);
}

// Contacts that already exist keep their old friction and bounciness, since Box2D mixes those
// values when a contact is created.
void Physics2D::Impl::UpdateMaterial(ColliderRec& rec) {
    const Collider2D& c = *rec.component;
    for (b2Fixture* f : rec.fixtures) {
        f->SetFriction(c.friction);
        f->SetRestitution(c.bounciness);
        if (f->IsSensor() != c.isTrigger) f->SetSensor(c.isTrigger);
    }
    // Density changes move the mass of automatic-mass bodies.
    if (rec.attached && rec.attached->slot) ApplyMass(Rec(*rec.attached));
}

// Uses the live fixtures when w is given and the collider has some, otherwise shapes made on the
// spot from the transform; w may be null. Polygon corners are taken as they are, without the skin
// radius Box2D adds to its own boxes.
Bounds Physics2D::Impl::ColliderBounds(const Collider2D& collider, Impl* w) {
    const Transform& t = collider.GetTransform();
    const Vector3 position = t.Position();
    if (w) w->Sync(0);
    b2AABB box;
    // Starts inside out so that the first shape sets both corners. If no shape is added, lower
    // stays above upper, and the test near the end returns a zero-size Bounds at the object.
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
    if (w && collider.slot && !w->Rec(collider).fixtures.empty()) {
        for (b2Fixture* f : w->Rec(collider).fixtures) addShape(*f->GetShape(), f->GetBody()->GetTransform());
    } else {
        // Outside the world: the shape where the object stands.
        const Vector3 scale = t.LossyScale();
        Placement local;
        // Left as identity because where applies the position and turn; using both would place the
        // shape twice.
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

} // namespace vexa
