/*
 * Kills the living person a touched collider belongs to. Solid contacts are forwarded to the
 * trigger handler, so both kinds pass the same test for shields and the already dead.
 */
#include "game/objects/Electric.h"

#include "game/objects/PropKill.h"
#include "game/play/Human.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

void Electric::OnCollisionEnter2D(const Collision2D& collision) {
    if (collision.collider) OnTriggerEnter2D(*collision.collider);
}

void Electric::OnTriggerEnter2D(Collider2D& other) {
    if (Human* human = FindLivingHuman(other.Object())) KillByProp(*human);
}

VEXA_REGISTER_COMPONENT(Electric, VEXA_BASE(LevelObject));

} // namespace vexa
