/*
 * Turns what a physics step produced into queued events, and later delivers them to components.
 * BeginContact notes impact speeds while the step runs; CollectTouching and CollectOverlaps
 * compare this step's sorted pairs with those kept from the step before and queue the events.
 * Dispatch sends the queue, then announces and destroys broken joints. Events carry object ids
 * instead of pointers, resolved again around handler calls, because a handler may destroy a
 * collider or joint. Pairs are ordered by collider serial, so the library's contact order does not
 * decide the order of callbacks.
 */
#include "platform/physics2d/Physics2DWorld.h"

#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Joint2D.h"
#include "platform/physics2d/JointBreakListener2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Handles.h"
#include "platform/scene/Scene.h"

#include <algorithm>

namespace vexa {

using namespace physics2d;

namespace {

// The cast to T is unchecked, so the id must have come from a T. An id that no longer resolves
// gives null, which the casts pass on.
template <typename T>
T* Resolve(ObjectId id) {
    return static_cast<T*>(static_cast<Component*>(Handles::Resolve(id)));
}

} // namespace

// The library calls this when two fixtures start touching, before that contact is solved, so the
// velocities still show the approach. Sensors are left to CollectOverlaps.
void Physics2D::Impl::BeginContact(b2Contact* contact) {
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
    // The stored velocity is the higher serial's minus the lower's, whichever fixture is A. With
    // serial 3 at rest and serial 7 moving at (0, -5), both branches give (0, -5).
    const bool aFirst = ca.serial < cb.serial;
    impact.lo = aFirst ? ca.serial : cb.serial;
    impact.hi = aFirst ? cb.serial : ca.serial;
    impact.relativeVelocity = aFirst ? FromB2(vb - va) : FromB2(va - vb);
    impacts.push_back(impact);
}

Physics2D::Impl::Pair Physics2D::Impl::MakePair(const ColliderRec& x, const ColliderRec& y) const {
    Pair p;
    const bool xFirst = x.serial < y.serial;
    p.lo = xFirst ? x.serial : y.serial;
    p.hi = xFirst ? y.serial : x.serial;
    // The ids are copied because an exit is queued from last step's pair, when a collider's record
    // may be gone.
    p.a = xFirst ? x.component->Id() : y.component->Id();
    p.b = xFirst ? y.component->Id() : x.component->Id();
    return p;
}

std::uint64_t Physics2D::Impl::PairKey(std::uint64_t x, std::uint64_t y) {
    // The lower serial fills the upper 32 bits, so (7, 3) and (3, 7) both give (3 << 32) | 7.
    // Serials must stay below 2^32, or different pairs could share a key.
    return x < y ? (x << 32) | y : (y << 32) | x;
}

// Collision enter: the colliders touching after this step that did not touch after the last
// one. Pieces of the same two colliders count as one pair.
void Physics2D::Impl::CollectTouching() {
    touchingNow.clear();
    for (b2Contact* contact = world.GetContactList(); contact; contact = contact->GetNext()) {
        if (!contact->IsTouching() || !contact->IsEnabled()) continue;
        b2Fixture* fa = contact->GetFixtureA();
        b2Fixture* fb = contact->GetFixtureB();
        if (fa->IsSensor() || fb->IsSensor()) continue;
        touchingNow.push_back({PairKey(RecOf(fa).serial, RecOf(fb).serial), contact});
    }
    // Sorting puts the contacts of a pair side by side, which the duplicate check, the merge with
    // `touching` and the loop over `j` need. With `touching` at keys 10 and 30 and this step at
    // 10, 20 and 30, `k` stops at 30 for key 20, so only 20 gets an event.
    std::sort(touchingNow.begin(), touchingNow.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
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
        // The first recorded impact of the pair wins. Without one, the velocity is taken further
        // down from the bodies as they are after the step, when the solver may already have
        // changed it.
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
        events.push_back(e);
    }
    // Swapped only after the loop, which reads last step's keys from `touching`. Pairs that
    // stopped touching just drop out; no event is queued for them.
    std::swap(touching, touchingKeys);
}

// Triggers: an exact overlap test after every step (the contact list lags a step and never
// pairs kinematic with static bodies).
void Physics2D::Impl::CollectOverlaps() {
    overlappingNow.clear();
    for (ColliderRec& rec : colliders) {
        if (rec.fixtures.empty() || !rec.component->isTrigger || !Alive(rec.component)) continue;
        for (b2Fixture* f : rec.fixtures) {
            const b2Body* bodyF = f->GetBody();
            // The fixtures of a disabled body have no boxes in the library's tree, so GetAABB
            // below must not be asked for them.
            if (!bodyF->IsEnabled()) continue;
            for (int child = 0; child < f->GetShape()->GetChildCount(); ++child) {
                // Query refills `found`, so nothing inside the loop below may call it. The boxes
                // only pick candidates; b2TestOverlap decides.
                Query(f->GetAABB(child));
                for (b2Fixture* g : found) {
                    ColliderRec& other = RecOf(g);
                    if (&other == &rec || !Alive(other.component)) continue;
                    const b2Body* bodyG = g->GetBody();
                    if (bodyG == bodyF) continue;
                    if (bodyF->GetType() == b2_staticBody && bodyG->GetType() == b2_staticBody) continue;
                    if ((masks[rec.layer] & Layers::Bit(other.layer)) == 0) continue;
                    const Pair p = MakePair(rec, other);
                    // Two triggers meet once from each side, and colliders of several pieces can
                    // meet several times, yet the pair may be recorded only once.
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
    // Both merges need sorted lists. If the last step had pairs P and Q and this one has Q and R,
    // the queue gets exit P, enter R, stay Q, stay R.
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

template <typename Fn>
void Physics2D::Impl::Send(ObjectId colliderId, Fn&& fn) {
    Collider2D* c = Resolve<Collider2D>(colliderId);
    if (!c) return;
    SceneObject* first = &c->Object();
    Rigidbody2D* rb = c->AttachedRigidbody();
    SceneObject* second = rb && &rb->Object() != first ? &rb->Object() : nullptr;
    for (SceneObject* target : {first, second}) {
        if (!target) continue;
        // Walks by index and reads the size anew each time, because a handler may add components
        // and so move the list's storage.
        for (std::size_t i = 0; i < target->Components().size(); ++i) {
            Component* receiver = target->Components()[i].get();
            if (receiver->LifecycleState().destroyed) continue;
            if (!Resolve<Collider2D>(colliderId)) return; // a handler destroyed it
            fn(*receiver);
        }
    }
}

void Physics2D::Impl::Dispatch() {
    dispatching.clear();
    // Events queued while handlers run land in the emptied `events` and wait for the next call,
    // and a DropPendingEvents made by a handler cannot clear the list being walked.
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
            // Each side sees the other's velocity relative to its own and a normal pointing toward
            // itself. If b falls at (0, -5) onto a resting a, the event's normal is (0, 1): a's
            // side gets normal (0, -1) and velocity (0, -5), b's side gets (0, 1) and (0, 5).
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
            // The other collider is resolved for each receiver, so once a handler destroys it the
            // remaining receivers hear nothing.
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
            // A listener may destroy the joint itself; `j` must not be used once its id stops
            // resolving.
            if (!Resolve<Joint2D>(id)) break;
        }
        if (Resolve<Joint2D>(id)) object.GetScene().Destroy(j);
    }
}

// A scene load drops what the step recorded for objects that are about to go.
void Physics2D::Impl::DropPendingEvents() {
    // `touching` and `overlapping` are kept, so the next step still compares with the old pairs.
    // An exit for a collider that is gone fails to resolve in Dispatch and is skipped.
    events.clear();
    brokenJoints.clear();
}

} // namespace vexa
