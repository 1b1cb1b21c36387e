#pragma once

#include "game/play/Human.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Transient.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/routines/Routine.h"

#include <memory>

namespace vexa {

class Enemy;
class Spikes;

// The player: walks forward at a constant speed in the direction of the finger, carries the
// reflecting shield, kicks enemies it runs into and is electrocuted by spikes. Kills and its own
// death go out through OnHit, which the level controller handles.
class Character : public Human {
public:
    // Raised with the kicked enemy when a kick lands, and with this character when spikes touch
    // it; the bullet is always empty.
    Event<OnHitHandler> OnHit;

    Ref<SceneObject> reflector; // its first child moves in the recoil of Reflect
    Ref<SceneObject> pointer;   // marker; gone at the win and at the death
    Ref<Human> meleeTarget;     // the last enemy kicked

    static constexpr float kWalkSpeed = 4.0f; // units per second
    static constexpr float kSteerPixelsPerRadian = 400.0f;
    static constexpr float kMaxSteerAngle = 1.0995574f; // radians, 63 degrees

    void Die() override;
    // Steers towards the primary pointer's horizontal position.
    void FollowFinger();
    // Steers as a finger at screen x (pixels) would; the hint replay steers without a pointer.
    void FollowFingerAt(float x);
    void Move();
    void MeleeAttack();
    void Win();
    void Reflect();
    Routine HitSpikes(Ref<Spikes> spikes);
    Routine KickEnemy(Ref<Enemy> enemy);

    void Awake() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

    Vector3 Direction() const { return dir; }
    float Speed() const { return speed; }

private:
    Vector3 dir{0, 0, 0};
    float speed = kWalkSpeed;
    // The body the shield gets when it is thrown, made before play.
    Transient<std::unique_ptr<Rigidbody>> shieldBody;
};

} // namespace vexa
