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
    effects.clear();
    Object().GetComponentsInChildren(effects);
    for (ParticleSystem* effect : effects) effect->Play(false);
}

void WinConfetti::Awake() {
    // The effects are in place with the panel: the list is sized for them now, not at the win.
    Object().GetComponentsInChildren(effects, true);
    effects.clear();
}

VEXA_REGISTER_COMPONENT(WinConfetti);

} // namespace vexa
