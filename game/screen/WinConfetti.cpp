#include "game/screen/WinConfetti.h"

#include "game/combat/Enemy.h"
#include "game/play/LevelManager.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

void WinConfetti::Update() {
    if (played) return;
    const LevelManager* controller = LevelManager::Instance();
    if (!controller || !controller->IsWon()) return;
    played = true;
    for (ParticleSystem* effect : Object().GetComponentsInChildren<ParticleSystem>()) effect->Play(false);
}

VEXA_REGISTER_COMPONENT(WinConfetti);

} // namespace vexa
