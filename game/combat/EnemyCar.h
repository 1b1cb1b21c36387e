#pragma once

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

class Character;
class Rigidbody;

enum class CarType { Idle = 0, Attack = 1, Dead = 2 };

// A vehicle that waits until the character comes near, then rolls at it until it hits it (or what
// is left of it): the hit brakes it to a stop and ends the attack.
class EnemyCar : public Behaviour {
public:
    CarType type = CarType::Idle;
    float maxSpeed = 10.0f;    // metres per second
    Ref<Character> target;     // the first Character in the scene when left empty
    float actDistance = 20.0f; // an idle car attacks once the target is this near

    static constexpr float kPushForce = 100000.0f;
    // Share of its speed the car keeps after the step in which it hits the character.
    static constexpr float kSpeedKeptAtHit = 0.2f;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Ref<Rigidbody> rBody;
};

} // namespace vexa
