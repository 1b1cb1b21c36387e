/*
 * Starts the blade's spin once and, on a solid collision, passes the living person it hit to
 * KillByProp. A trigger contact does nothing here, and a blade with no Rigidbody2D is given no
 * spin.
 */
#include "game/objects/Saw.h"

#include "game/objects/PropKill.h"
#include "game/play/Human.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

void Saw::Start() {
    if (auto* body = GetComponent<Rigidbody2D>()) body->SetAngularVelocity(kAngularVelocity);
}

void Saw::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.collider) return;
    if (Human* human = FindLivingHuman(collision.collider->Object())) KillByProp(*human);
}

VEXA_REGISTER_COMPONENT(Saw, VEXA_BASE(LevelObject));

} // namespace vexa
