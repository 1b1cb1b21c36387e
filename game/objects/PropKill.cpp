/*
 * Turns a touched collider into the living person it belongs to, and carries out the kill for the
 * props that ask for it.
 */
#include "game/objects/PropKill.h"

#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/Human.h"
#include "game/play/LevelManager.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

namespace vexa {

Human* FindLivingHuman(const SceneObject& touched) {
    Human* human = touched.GetComponentInParent<Human>();
    if (!human || human->dead) return nullptr;
    // A shield takes what reaches only it.
    for (const Transform* t = &touched.GetTransform(); t && &t->Object() != &human->Object(); t = t->Parent()) {
        // The climb starts at the touched object and ends below the person, so a collider nested
        // at any depth under the shield counts as the shield.
        if (&t->Object() == human->shield.Get()) return nullptr;
    }
    return human;
}

void KillByProp(Human& human) {
    if (human.dead) return;
    if (LevelManager* controller = GlobalManager::levelManager.Get()) {
        controller->OnHit(&human, nullptr);
    } else {
        human.Die();
    }
}

} // namespace vexa
