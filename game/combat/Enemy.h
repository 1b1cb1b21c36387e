#pragma once

#include "game/play/Human.h"
#include "platform/core/Math.h"
#include "platform/routines/Routine.h"

namespace vexa {

class Character;
class Transform;

enum class EnemyType { Shotgun = 0, Machinegun = 1, Club = 2 };

// A gunman of the level. On its turn (driven by the level controller) it turns towards the
// character, fires and returns to rest; it dies only through Die.
class Enemy : public Human {
public:
    EnemyType type = EnemyType::Shotgun;
    Ref<Character> target;       // the first Character in the scene when left empty
    Ref<SceneObject> gun;        // first child: the muzzle frame; its first child: the machine-gun part
    Ref<SceneObject> shotEffect; // muzzle flash, restarted at each shot
    float shotTime = 0.0f;       // seconds of a Machinegun burst

    static constexpr float kAimOffset = 45.0f; // degrees the body turns past the target
    static constexpr float kWatchRate = 0.1f;  // share of the remaining angle per physics step
    static constexpr float kShieldTiltSeconds = 0.3f;
    static constexpr float kGunTorque = 4700.0f;
    static constexpr float kGunLift = 200.0f;
    static constexpr float kGunSpin = 7.0f; // radians per second about each axis, at most

    void Start() override;
    void LateUpdate() override;

    // Starts the turn: turning, the "preshot" animation, the shield tilt.
    void PreShot();
    // Turns towards the target on every physics step until stopped by name.
    Routine Watch();
    // One shot's animation and muzzle flash (the level controller spawns the bullet).
    void Shoot();
    // Ends the turn.
    void ToDef();
    // The shield's recoil.
    void HitShield();
    void Die() override;

private:
    float AimHeading() const;
    // The gun's LookAt towards the left hand, passed by when it would leave the gun as it is.
    void AimGun(Transform& gunTransform, Vector3 leftHand);

    // The inputs of the last aim (the direction to the target, the gun's parent and its world
    // rotation) and the local rotation it gave: the same inputs give LookAt's same bits.
    struct Aim {
        bool kept = false;
        Vector3 direction{0, 0, 0};
        const Transform* parent = nullptr;
        Quaternion parentRotation{1, 0, 0, 0};
        Quaternion localRotation{1, 0, 0, 0};
    } aim;
};

} // namespace vexa
