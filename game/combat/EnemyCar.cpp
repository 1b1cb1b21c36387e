#include "game/combat/EnemyCar.h"

#include "game/play/Character.h"
#include "platform/core/Log.h"
#include "platform/physics3d/Collision.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"

#include <glm/geometric.hpp>

namespace vexa {

VEXA_REGISTER_ENUM(CarType, Idle, Attack, Dead);

void EnemyCar::Start() {
    if (!target) target = Object().GetScene().FindFirst<Character>();
    rBody = GetComponent<Rigidbody>();
}

void EnemyCar::FixedUpdate() {
    Character* t = target.Get();
    Rigidbody* rb = rBody.Get();
    if (!t || !rb) return;
    const Vector3 d = t->GetTransform().Position() - GetTransform().Position();
    if (type == CarType::Idle && glm::length(d) < actDistance) type = CarType::Attack;
    if (type != CarType::Attack) return;
    // Height counts towards the distance above but is dropped here, so the car is never pushed up
    // or down.
    const Vector3 push = kPushForce * Normalized(Vector3{d.x, 0.0f, d.z});
    // The cap holds after the step too: it applies to the velocity the push is about to give.
    const Vector3 next = rb->Velocity() + push * (GameClock::kFixedDeltaTime / rb->mass);
    const float speed = glm::length(next);
    // The first test keeps a standing car from dividing by zero. With a limit of 10, a coming
    // speed of 12 is scaled by 10/12 and keeps its direction.
    if (speed > 0.0f && maxSpeed / speed < 1.0f) {
        rb->SetVelocity(next * (maxSpeed / speed));
    } else {
        rb->AddForce(push);
    }
}

void EnemyCar::OnCollisionEnter(const Collision& collision) {
    if (type != CarType::Attack) return;
    Character* t = target.Get();
    if (!t || collision.Object().GetComponentInParent<Character>() != t) return;
    // Pushed on with the chase's force, the car would run the figure down and carry it along the
    // road; a car that hits a person brakes, and its chase is over.
    type = CarType::Dead;
    Log::Debug("car hit");
    if (Rigidbody* rb = rBody.Get()) {
        const Vector3 v = rb->Velocity();
        rb->SetVelocity({v.x * kSpeedKeptAtHit, v.y, v.z * kSpeedKeptAtHit});
    }
}

VEXA_REGISTER_COMPONENT(EnemyCar, VEXA_FIELD(type), VEXA_FIELD(maxSpeed), VEXA_FIELD(target), VEXA_FIELD(actDistance));

} // namespace vexa
