#pragma once

#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

class Animator;
class Bullet;
class SceneObject;

class Human;
// A kill report: who was struck, and by which bullet (none for kicks and spikes).
using OnHitHandler = void(Human* human, Bullet* bullet);

// A person in a level, the player or an enemy: an animated figure with ragdoll parts that goes
// loose when it dies.
class Human : public Behaviour {
public:
    Ref<SceneObject> pelvis;
    Ref<SceneObject> body; // trunk with a rigid body; a particle effect among its children
    Ref<SceneObject> head;
    Ref<SceneObject> handRight;
    Ref<SceneObject> handLeft; // the character's melee weapon is its first child
    Ref<SceneObject> shield;
    bool dead = false;

    void Awake() override;
    // Turns the figure into a loose ragdoll on the "dead" layer.
    virtual void Die();

protected:
    Ref<Animator> animator;
};

} // namespace vexa
