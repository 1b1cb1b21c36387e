#include "game/ui/HintReplay.h"

#include "game/bot/AutoPlayer.h"
#include "game/combat/Enemy.h"
#include "game/play/Character.h"
#include "game/play/LevelManager.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Screen.h"

#include <algorithm>
#include <cmath>

namespace vexa {

void HintReplay::Update() {
    LevelManager* controller = LevelManager::Instance();
    // Only a replay switches the controller off; a normal start leaves this panel idle.
    if (!controller || controller->IsEnabled() || !controller->character || finished) return;
    Character& character = *controller->character;
    const float width = static_cast<float>(Screen::Width());
    const float y = static_cast<float>(Screen::Height()) * fingerHeight;
    if (fingerX < 0) fingerX = width * 0.5f;

    if (!started) {
        shownFor += GetEngine().Clock().deltaTime;
        if (shownFor < startDelay) return;
        // What the first press does in play, without the analytics start: this is no attempt.
        controller->gameStarted = true;
        controller->StartRoutine("EnemiesActivity", controller->EnemiesActivity());
        character.Move();
        started = true;
    }
    if (controller->gameOver) {
        finished = true;
        // The result the controller scheduled on its own object would save a score: drop it.
        GetEngine().GetTweens().CancelBoundTo(controller->Object().Id());
        if (hand) hand->Object().SetActive(false);
        return;
    }
    controller->ManageEnemies();
    float heading = 0;
    if (Enemy* target = AutoPlayer::ChooseTarget(*controller, character)) {
        const Vector3 me = character.GetTransform().Position();
        const Vector3 to = target->GetTransform().Position();
        heading = std::atan2(to.x - me.x, to.z - me.z);
    }
    const float wanted = AutoPlayer::FingerXForHeading(heading, Screen::Width());
    const float step = fingerSpeed * width * GetEngine().Clock().deltaTime;
    fingerX += std::clamp(wanted - fingerX, -step, step);
    character.FollowFingerAt(fingerX);
    if (RectTransform* h = hand.Get()) {
        h->Object().SetActive(true);
        h->GetTransform().SetPosition({fingerX, y, 0});
    }
}

VEXA_REGISTER_COMPONENT(HintReplay, VEXA_FIELD(hand), VEXA_FIELD(startDelay), VEXA_FIELD(fingerHeight),
                        VEXA_FIELD(fingerSpeed));

} // namespace vexa
