/*
 * Carries out a bomb's burst and works out its push on nearby bodies. Explode runs once and calls
 * PushNearby, which measures the gap to each candidate and asks PushForce for the strength. The
 * push needs the bomb's own collider and position, so it comes before the object is destroyed.
 */
#include "game/objects/Bomb.h"

#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/Level.h"
#include "game/play/LevelManager.h"
#include "game/play/SfxModule.h"
#include "platform/data/Resources.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace vexa {

float Bomb::PushForce(float separation) const {
    // Written as a negation so that a NaN separation also gives no force. Touching gives 1300, a
    // gap of 1 gives 650, and an overlap of -0.8 counts as -0.5 and gives 2600.
    if (!(separation < distance)) return 0;
    return kPushNumerator / (std::max(separation, kDeepestOverlap) + 1.0f);
}

void Bomb::PushNearby(SceneObject* /*triggerObject*/) {
    LevelManager* controller = GlobalManager::levelManager.Get();
    Level* level = controller ? controller->level.Get() : nullptr;
    // With no level controller (the sandbox) the level is the root the bomb stands under.
    Transform* root = level ? &level->GetTransform() : &GetTransform();
    while (!level && root->Parent()) root = root->Parent();
    const auto* ownCollider = GetComponent<Collider2D>();
    const auto* ownBody = GetComponent<Rigidbody2D>();
    // A bomb with neither level nor parent is its own root and has no siblings to push.
    if (!ownCollider || root == &GetTransform()) return;
    const Vector2 centre = ownBody ? ownBody->Position() : Vector2{GetTransform().Position()};
    for (Transform* child : root->Children()) {
        SceneObject& other = child->Object();
        if (&other == &Object()) continue;
        auto* body = other.GetComponent<Rigidbody2D>();
        const auto* collider = other.GetComponent<Collider2D>();
        if (!body || !collider) continue;
        const ColliderDistance2D gap = Physics2D::Distance(*ownCollider, *collider);
        if (!gap.isValid) continue;
        const float force = PushForce(gap.distance);
        if (force <= 0) continue;
        body->AddForce(Normalized(body->Position() - centre) * force);
    }
}

void Bomb::Explode() {
    if (exploded) return;
    // Set before anything else, so a second call before the object is gone does nothing.
    exploded = true;
    ++explosions;
    PushNearby(nullptr);
    const Vector3 at = GetTransform().Position();
    if (const SceneObject* effect = Resources::LoadTemplate("Explosion")) {
        GetEngine().Pool().Spawn(*effect, at);
    }
    if (SfxModule* sounds = GlobalManager::sfx()) sounds->PlaySound("explosion");
    GetEngine().GetScene().Destroy(&Object());
}

VEXA_REGISTER_COMPONENT(Bomb, VEXA_BASE(LevelObject), VEXA_FIELD(distance));

} // namespace vexa
