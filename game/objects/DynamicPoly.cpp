/*
 * Doubles the block's mass once at start, then weighs each collision against that doubled mass and
 * passes a living enemy that is light enough to KillByProp.
 */
#include "game/objects/DynamicPoly.h"

#include "game/combat/Enemy.h"
#include "game/objects/PropKill.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Collision2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

void DynamicPoly::Start() {
    if (auto* body = GetComponent<Rigidbody2D>()) body->SetMass(body->Mass() * kMassFactor);
}

void DynamicPoly::OnCollisionEnter2D(const Collision2D& collision) {
    if (!collision.collider) return;
    auto* enemy = collision.collider->Object().GetComponentInParent<Enemy>();
    if (!enemy || enemy->dead) return;
    const auto* own = GetComponent<Rigidbody2D>();
    const auto* enemyBody = enemy->body ? enemy->body->GetComponent<Rigidbody2D>() : nullptr;
    if (!own || !enemyBody) return;
    const float speed = glm::length(own->Velocity());
    // Both tests must hold: a block given a mass of 10 weighs 20 by now and kills enemies below
    // 80. Only the block's own speed is looked at, not the enemy's.
    if (enemyBody->Mass() < kKillMassRatio * own->Mass() && speed > kKillSpeed) KillByProp(*enemy);
}

VEXA_REGISTER_COMPONENT(DynamicPoly);

} // namespace vexa
