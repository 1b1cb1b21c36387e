/*
 * Turns the simulation's contact points into enter callbacks, in two stages. CollectContacts
 * reduces the touching points to one key per pair of colliders, compares the keys with those of
 * the previous collection and queues an event for a pair that is new. Dispatch later reports an
 * event to both sides. Handlers may destroy what an event refers to, so Dispatch works through
 * Refs and looks the objects up again between calls.
 */
#include "platform/physics3d/Physics3DWorld.h"

#include "platform/physics3d/Collision.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace vexa {

using namespace physics3d;

namespace {

// Manifold points closer than this count as touching (Bullet keeps points up to 0.02 apart).
constexpr float kTouchDistance = 0.01f;

// Calls `call` on every live component of `object`, including those added by earlier calls.
template <typename Call>
void ForEachComponent(SceneObject& object, Call&& call) {
    // The size and the element are read afresh in each round, since a callback that adds
    // components may move the list's storage.
    for (std::size_t i = 0; i < object.Components().size(); ++i) {
        if (object.IsDestroyed()) return;
        Component* c = object.Components()[i].get();
        if (!c->LifecycleState().destroyed) call(*c);
    }
}

} // namespace

// Finds the collider record behind one end of a manifold. Child n of a compound belongs to
// shapeMembers[n]; a single shape ignores the child index. The result is kNone for an object
// without a record or shapes, or a child out of range.
std::uint32_t Physics3D::World::ColliderAt(const btCollisionObject* object, int childIndex) const {
    const int index = object->getUserIndex();
    if (index < 0) return kNone;
    const ObjectRec& o = objects[static_cast<std::size_t>(index)];
    if (o.shapeMembers.empty()) return kNone;
    if (!o.compound) return o.shapeMembers.front();
    if (childIndex < 0 || static_cast<std::size_t>(childIndex) >= o.shapeMembers.size()) return kNone;
    return o.shapeMembers[static_cast<std::size_t>(childIndex)];
}

Vector3 Physics3D::World::VelocityOf(std::uint32_t objectIndex) const {
    const std::uint32_t bodyIndex = BodyOf(objectIndex);
    if (bodyIndex == kNone) return {0, 0, 0};
    const ObjectRec& o = objects[bodyIndex];
    // By the time contacts are collected the step has already altered a dynamic body's current
    // velocity, so the recorded one is used.
    if (o.kind == Kind::Dynamic) return o.stepStartVelocity;
    if (!o.object) return {0, 0, 0};
    return FromBt(static_cast<const btRigidBody*>(o.object.get())->getLinearVelocity());
}

Rigidbody* Physics3D::World::RigidbodyOf(std::uint32_t objectIndex) const {
    const std::uint32_t bodyIndex = BodyOf(objectIndex);
    return bodyIndex == kNone ? nullptr : objects[bodyIndex].body;
}

void Physics3D::World::CollectContacts() {
    touchingNow.clear();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(i);
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& p = m->getContactPoint(j);
            // Bullet's distance is negative where shapes overlap, so overlapping points pass and
            // only gaps above the limit drop out.
            if (p.getDistance() > kTouchDistance) continue;
            const std::uint32_t ca = ColliderAt(m->getBody0(), p.m_index0);
            const std::uint32_t cb = ColliderAt(m->getBody1(), p.m_index1);
            if (ca == kNone || cb == kNone) continue;
            const std::uint32_t sa = colliders[ca].serial;
            const std::uint32_t sb = colliders[cb].serial;
            // The smaller serial fills the upper half, so serials 7 and 3 give the key (3 << 32) |
            // 7 whichever body comes first.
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
        // Sorting has put equal keys side by side, so a pair touching at four points yields one
        // entry, from its first point.
        if (!now.empty() && now.back() == t.key) continue;
        now.push_back(t.key);
        // `touching` holds the previous collection's keys, still ascending as the search requires.
        // A pair found there gets no event; one that parted in between is reported again.
        if (std::binary_search(touching.begin(), touching.end(), t.key)) continue;
        const btPersistentManifold* m = dispatcher->getManifoldByIndexInternal(t.manifold);
        const btManifoldPoint& p = m->getContactPoint(t.point);
        // Neither index is negative: ColliderAt refused such objects when the points were
        // gathered.
        const auto oa = static_cast<std::uint32_t>(m->getBody0()->getUserIndex());
        const auto ob = static_cast<std::uint32_t>(m->getBody1()->getUserIndex());
        const std::uint32_t ca = ColliderAt(m->getBody0(), p.m_index0);
        const std::uint32_t cb = ColliderAt(m->getBody1(), p.m_index1);
        events.push_back(ContactEvent{colliders[ca].collider, colliders[cb].collider, RigidbodyOf(oa), RigidbodyOf(ob),
                                      FromBt((p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f),
                                      FromBt(p.m_normalWorldOnB), VelocityOf(oa), VelocityOf(ob),
                                      objects[oa].trigger || objects[ob].trigger});
    }
    // Pairs that no longer touch drop out here without an event.
    touching.swap(now);
}

void Physics3D::World::Dispatch() {
    if (events.empty()) return;
    // Events queued while handlers run go to the other list, so the one being walked does not
    // change.
    std::swap(events, dispatching);
    for (const ContactEvent& e : dispatching) {
        auto send = [&](const Ref<Collider>& self, const Ref<Rigidbody>& selfBody, const Ref<Collider>& other,
                        const Ref<Rigidbody>& otherBody, Vector3 normal, Vector3 relative) {
            Collider* me = self.Get();
            Collider* them = other.Get();
            if (!me || !them) return;
            SceneObject* targets[2] = {&me->Object(), nullptr};
            // The body's object is told as well, unless the collider sits on that same object,
            // which would then hear of the contact twice.
            if (Rigidbody* body = selfBody.Get(); body && &body->Object() != targets[0]) targets[1] = &body->Object();
            for (SceneObject* target : targets) {
                if (!target) continue;
                const Ref<SceneObject> alive(target);
                ForEachComponent(*target, [&](Component& c) {
                    // An earlier component's handler may have destroyed the target or the other
                    // collider.
                    if (!alive || !other.Get()) return;
                    if (e.trigger) {
                        c.OnTriggerEnter(*other.Get());
                    } else {
                        Collision collision{other.Get(), otherBody.Get(), self.Get(), e.point, normal, relative};
                        c.OnCollisionEnter(collision);
                    }
                });
            }
        };
        // Relative velocity is the other side's minus one's own: if A moves at 5 towards a resting
        // B, A is given -5 and B is given 5. The normal changes sign likewise.
        send(e.a, e.bodyA, e.b, e.bodyB, e.normalOnB, e.velocityB - e.velocityA);
        send(e.b, e.bodyB, e.a, e.bodyA, -e.normalOnB, e.velocityA - e.velocityB);
    }
    dispatching.clear();
}

} // namespace vexa
