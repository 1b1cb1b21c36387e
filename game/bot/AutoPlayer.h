#pragma once

#include "game/bot/BombPlanner.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace vexa {

class Bullet;
class Character;
class Enemy;
class LevelManager;
class Scene;
class Spikes;

// The built-in player: it presses the screen like a finger would to start the level, then keeps
// the finger down and moves it so that the shield faces the enemy whose turn it is, sending the
// bullets back at their shooter. It looks only at what a player sees: where the living enemies
// and the bullets are and who is aiming. Used by --autoplay, soak tests and the hint replay.
class AutoPlayer : public Behaviour {
public:
    // Seconds after the level appears before the first press (a person needs a moment too).
    float startDelay = 0.5f;
    // Where the finger rests on the screen, as a fraction of its height.
    float fingerHeight = 0.25f;

    void Update() override;

    // The finger's x position for a walking heading (radians from +z, clamped like the game).
    static float FingerXForHeading(float heading, int screenWidth);
    // The enemy to face: the one shooting at us now, else the one about to. `incoming` tells
    // whether a bullet is on its way.
    static Enemy* ChooseTarget(const LevelManager& controller, const Character& character, bool* incoming = nullptr);
    // The heading nearest to `wanted` whose way ahead is free of spikes and walls; `urgent` (a
    // bullet on its way) keeps the shield up unless the danger is right ahead.
    static float SafeHeading(const Character& character, float wanted, bool urgent);

private:
    // The same, given the bullets and spikes in the scene.
    static Enemy* ChooseTargetAmong(const std::vector<Bullet*>& bullets, const LevelManager& controller,
                                    const Character& character, bool* incoming);
    static float SafeHeadingAmong(const std::vector<Spikes*>& spikes, const Character& character, float wanted,
                                  bool urgent);
    // The live bullets and spikes, from the scene's lists of them rather than a walk over it (the
    // storage is reused frame after frame).
    void LookAround(Scene& scene);
    // A physics level: plans the bomb taps once, then taps as planned.
    void PlayPhysicsLevel(LevelManager& controller, double now);

    std::vector<Bullet*> bulletsSeen;
    std::vector<Spikes*> spikesSeen;
    Ref<LevelManager> seen; // the level being played; a new one starts over
    bool pressed = false;
    double levelSeenAt = 0;
    std::vector<BombPlanner::Tap> plan;
    bool planned = false;
    std::size_t nextTap = 0;
    double releaseAt = -1; // the finger is down until then
};

} // namespace vexa
