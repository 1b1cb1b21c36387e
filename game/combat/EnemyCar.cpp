#include "game/combat/EnemyCar.h"

#include "game/play/Character.h"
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
    const Vector3 push = kPushForce * Normalized(Vector3{d.x, 0.0f, d.z});
    // The cap holds after the step too: it applies to the velocity the push is about to give.
    const Vector3 next = rb->Velocity() + push * (GameClock::kFixedDeltaTime / rb->mass);
    const float speed = glm::length(next);
    if (speed > 0.0f && maxSpeed / speed < 1.0f) {
        rb->SetVelocity(next * (maxSpeed / speed));
    } else {
        rb->AddForce(push);
    }
}

VEXA_REGISTER_COMPONENT(EnemyCar, VEXA_FIELD(type), VEXA_FIELD(maxSpeed), VEXA_FIELD(target), VEXA_FIELD(actDistance));

} // namespace vexa
