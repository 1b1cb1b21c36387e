/*
 * Moves a pooled bullet by ray casts and handles what it strikes. OnEnable resets the state and
 * starts the lifetime timer; FixedUpdate then advances the bullet and passes a hit on. A
 * reflection keeps the flight going under the same timer, while any other hit leads to EndFlight,
 * which replaces that timer with a short despawn delay. Both timers finish in Retire.
 */
#include "game/combat/Bullet.h"

#include "game/combat/Reflector.h"
#include "game/objects/Breakable.h"
#include "game/play/Character.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/physics3d/Collider.h"
#include "platform/physics3d/Physics.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Layers.h"

#include <cmath>
#include <cstdio>

namespace vexa {

namespace {

// Ends the bullet's life: back to the pool with a clean trail.
void Retire(const Ref<SceneObject>& bullet) {
    SceneObject* object = bullet.Get();
    if (!object) return;
    // Cleared before pooling, or the next flight could show the old trail.
    if (auto* trail = object->GetComponentInChildren<TrailRenderer>(true)) trail->Clear();
    Engine::Get().Pool().Despawn(object);
}

} // namespace

TrailRenderer* Bullet::Trail() const { return GetComponentInChildren<TrailRenderer>(true); }

// The listed layers are the ones ignored, as the mask is inverted.
std::uint32_t Bullet::RayMask() const {
    // Enemies' bullets pass through spikes; only a reflected bullet can break them.
    if (reflected) return ~Layers::GetMask({"enemyDead", "dead", "gun", "walls", "humanBody"});
    return ~Layers::GetMask({"enemyDead", "dead", "gun", "walls", "humanBody", "spikes"});
}

void Bullet::OnEnable() {
    Tweens& tweens = GetEngine().GetTweens();
    tweens.CancelBoundTo(Object().Id());
    // Wipes the direction of the previous use, so the spawner must set dir after the object is
    // enabled; until then the bullet stays put.
    dir = {0, 0, 0};
    reflected = false;
    over = false;
    step = kStep;
    if (TrailRenderer* trail = Trail()) trail->emitting = true;
    Ref<SceneObject> self = &Object();
    // Bound to the object's id so that CancelBoundTo can stop it when a hit ends the flight first.
    tweens
        .DelayedCall(kLifetime,
                     [self] {
                         if (SceneObject* o = self.Get()) Engine::Get().GetTweens().CancelBoundTo(o->Id());
                         Retire(self);
                     })
        .BindTo(Object().Id());
}

void Bullet::FixedUpdate() {
    Transform& t = GetTransform();
    // When already touching a collider, backs off a little along the flight so that the ray starts
    // short of it.
    if (Physics::CheckSphere(t.Position(), kUnstickRadius)) t.SetPosition(t.Position() - kUnstickRadius * dir);
    const std::uint32_t mask = RayMask();
    const Vector3 origin = t.Position();
    RaycastHit hit;
    // A bullet that is over ignores what its ray meets; one at rest has no ray to cast.
    const bool struck = !over && (dir.x != 0.0f || dir.y != 0.0f || dir.z != 0.0f) &&
                        Physics::Raycast(origin, dir, hit, step, mask, QueryTriggers::Collide);
    if (!struck) {
        // A bullet that struck a human keeps its dir and drifts on until despawned; after a wall
        // hit dir is zero and it stays.
        t.SetPosition(origin + dir * step);
        return;
    }
    t.SetPosition(hit.point);
    SceneObject& struckObject = hit.collider->Object();
    // Tested first and returns early, so a shield hit never reaches EndFlight. The rest of this
    // step's length is dropped.
    if (auto* reflector = struckObject.GetComponent<Reflector>()) {
        Reflect(hit, *reflector);
        return;
    }
    if (auto* human = struckObject.GetComponent<Human>()) {
        StrikeHuman(hit, *human);
    } else {
        if (struckObject.GetComponent<Breakable>()) Destroy(&struckObject);
        HitWall(hit.point);
    }
    EndFlight(hit.point);
}

void Bullet::Reflect(const RaycastHit& hit, Reflector& reflector) {
    const Vector3 n = hit.normal;
    const Vector3 d = dir;
    // Mirror d in the line of the shield's face, seen from above.
    const float a = std::atan2(n.x, -n.z);
    // Angles are measured in the x-z plane, and mirroring b in a line at angle a gives 2a - b. For
    // normal (0, 0, -1), a is 0, so d = (0.6, 0, 0.8) leaves as (0.6, 0, -0.8).
    const float b = std::atan2(d.z, d.x);
    // With a dead character, or none, the bullet still turns back but nobody is pushed.
    if (auto* character = reflector.GetComponentInParent<Character>(); character && !character->dead) {
        reflector.Reflect();
        if (auto* rb = character->GetComponent<Rigidbody>()) rb->AddForce(kReflectPush * d);
    }
    dir = {std::cos(2 * a - b), 0.0f, std::sin(2 * a - b)};
    if (auto* sparks = reflector.GetComponentInChildren<ParticleSystem>()) sparks->Play();
    // From the next step on, RayMask also includes spikes.
    reflected = true;
    ++reflectionCount;
}

void Bullet::StrikeHuman(const RaycastHit& hit, Human& human) {
    char line[96];
    std::snprintf(line, sizeof line, "hit human (%.2f, %.2f, %.2f)", static_cast<double>(dir.x),
                  static_cast<double>(dir.y), static_cast<double>(dir.z));
    Log::Debug(line); // one per hit: detail for --log-level debug
    // Handlers of OnHit may destroy the human, so it is looked up again through the Ref before the
    // push.
    Ref<Human> struck = &human;
    OnHit.Raise(&human, this);
    if (Human* h = struck.Get()) {
        SceneObject* b = h->body.Get();
        if (auto* rb = b ? b->GetComponent<Rigidbody>() : nullptr) rb->AddForceAtPosition(kHumanPush * dir, hit.point);
    }
    if (SceneObject* effect = Resources::LoadTemplate("ParticlesDie")) {
        GetEngine().Pool().Spawn(*effect, hit.point, LookRotation(dir));
    }
}

void Bullet::HitWall(Vector3 hitPoint) {
    GetEngine().GetTweens().CancelBoundTo(Object().Id());
    if (SceneObject* effect = Resources::LoadTemplate("Debris")) {
        SceneObject* debris = GetEngine().Pool().Spawn(*effect, hitPoint);
        // The chips fly back towards where the bullet came from.
        if (debris) debris->GetTransform().LookAt(hitPoint - dir);
    }
    // Zeroed last, because the debris above is turned using the incoming direction.
    dir = {0, 0, 0};
}

void Bullet::EndFlight(Vector3 hitPoint) {
    over = true;
    if (TrailRenderer* trail = Trail()) {
        // Added while the trail still emits, so that it reaches the point of impact.
        trail->AddPosition(hitPoint);
        trail->emitting = false;
    }
    Tweens& tweens = GetEngine().GetTweens();
    // Stops the lifetime timer, which could otherwise retire the bullet before the delay has
    // passed.
    tweens.CancelBoundTo(Object().Id());
    Ref<SceneObject> self = &Object();
    tweens.DelayedCall(kDespawnDelay, [self] { Retire(self); });
}

VEXA_REGISTER_COMPONENT(Bullet, VEXA_FIELD(dir));

} // namespace vexa
