/*
 * Answers point, circle and ray queries and measures collider distances against the Box2D world.
 * Point and circle queries take two steps: Query fills the shared list found with candidate
 * fixtures near a search box, then the caller filters them with Eligible and an exact shape test.
 * Ray goes through world.RayCast and RayCollector instead. A collider can own several fixtures, so
 * results are merged to one per collider. Only ColliderContains calls Sync here; the others read
 * the world as it stands.
 */
#include "platform/physics2d/Physics2DWorld.h"

#include "platform/core/Assert.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2DSeparation.h"

#include <algorithm>
#include <cstdint>

namespace vexa {

using namespace physics2d;

namespace {

constexpr float kPointBox = 0.0001f;       // half-size of the box a point query searches
constexpr float kMaxRayLength = 100000.0f; // rays beyond this lose all precision in floats

struct Gather final : b2QueryCallback {
    std::vector<b2Fixture*>* out = nullptr;
    bool ReportFixture(b2Fixture* fixture) override {
        out->push_back(fixture);
        return true;
    }
};

} // namespace

// Replaces the contents of found, so another Query inside a loop over found would break that loop.
// Box2D pads its broad-phase boxes, so a listed fixture may not touch box at all.
void Physics2D::Impl::Query(const b2AABB& box) {
    found.clear();
    Gather gather;
    gather.out = &found;
    world.QueryAABB(&gather, box);
}

// The component is tested before its fields are read. The layer comes from the object at query
// time, not from rec.layer.
bool Physics2D::Impl::Eligible(const ColliderRec& rec, std::uint32_t layerMask) const {
    if (!rec.component || !Alive(rec.component)) return false;
    if (rec.component->isTrigger && !owner.queriesHitTriggers) return false;
    return (layerMask & Layers::Bit(rec.component->Object().Layer())) != 0;
}

bool Physics2D::Impl::Contains(const ColliderRec& rec, b2Vec2 p) {
    return std::any_of(rec.fixtures.begin(), rec.fixtures.end(), [&](b2Fixture* f) { return f->TestPoint(p); });
}

bool Physics2D::Impl::ColliderContains(const Collider2D& collider, Vector2 point) {
    Sync(0);
    if (!collider.slot || !Finite(point)) return false;
    return Contains(Rec(collider), ToB2(point));
}

// A limit of 1 gives whichever eligible collider the broad phase lists first, not the nearest.
void Physics2D::Impl::PointQuery(Vector2 point, std::uint32_t layerMask, std::vector<Collider2D*>& out,
                                 std::size_t limit) {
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
        // Two pieces of one collider can both hold a point on their shared edge.
        if (std::find(out.begin(), out.end(), rec.component) != out.end()) continue;
        out.push_back(rec.component);
        if (out.size() >= limit) return;
    }
}

// Fills results from the front and returns how many were written. Touching counts as a hit, and a
// negative radius acts as zero. When results is too small, the colliders kept follow broad-phase
// order, not nearness.
int Physics2D::Impl::CircleQuery(Vector2 center, float radius, std::uint32_t layerMask,
                                 std::span<Collider2D*> results) {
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

// Keeps one hit per collider from fixtures that Box2D reports in no set order. The returned number
// steers the cast: -1 skips the fixture, the hit's fraction shortens the ray to that hit, and 1
// leaves it at full length. With all false, each accepted hit shortens the ray, so the nearest one
// is left at the end.
struct Physics2D::Impl::RayCollector final : b2RayCastCallback {
    Impl* impl = nullptr;
    std::uint32_t layerMask = 0;
    b2Vec2 origin{0, 0};
    bool all = false;
    std::vector<std::pair<RaycastHit2D, std::uint64_t>> hits; // hit and the collider's serial
    std::vector<std::pair<const ColliderRec*, bool>> containsOrigin;

    // Tests the whole collider once per cast and remembers the answer under the record's address,
    // so records must not move while the cast runs.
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
        // Pieces of one collider are reported separately: with all set, fractions 0.6 and then 0.4
        // leave a single hit at 0.4.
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

std::vector<RaycastHit2D> Physics2D::Impl::Ray(Vector2 origin, Vector2 direction, float distance,
                                               std::uint32_t layerMask, bool all) {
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
    // Equal fractions are ordered by serial, so the collider added first comes first whatever
    // order the cast used.
    std::stable_sort(collector.hits.begin(), collector.hits.end(), [](const auto& x, const auto& y) {
        return x.first.fraction != y.first.fraction ? x.first.fraction < y.first.fraction : x.second < y.second;
    });
    for (auto& [hit, serial] : collector.hits) {
        // The raw fraction is relative to length, so distance must be worked out before fraction
        // is rewritten against the caller's distance. With distance 200000 and length 100000, a
        // raw 0.5 gives distance 50000 and fraction 0.25. An infinite distance would turn every
        // fraction into 0, so the capped length stands in for it.
        hit.distance = hit.fraction * length;
        hit.fraction = hit.distance / distance;
        if (std::isinf(distance)) hit.fraction = hit.distance / length;
        out.push_back(hit);
        if (!all) break;
    }
    return out;
}

// Tries every pair of fixtures and keeps the least signed distance, so the deepest overlap wins
// over any gap. Child 0 is enough because circles and polygons have a single child.
ColliderDistance2D Physics2D::Impl::Distance(const ColliderRec& a, const ColliderRec& b) const {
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

} // namespace vexa
