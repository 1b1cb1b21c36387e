#pragma once

#include "game/play/Human.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

#include <cstdint>

namespace vexa {

class Reflector;
class TrailRenderer;
struct RaycastHit;

// An enemy's bullet: a pooled object that flies by one ray cast of fixed length per physics step
// (so it cannot tunnel through thin colliders) and decides what each hit means: it turns back at
// the player's shield, kills a human, breaks breakables and stops at anything else.
class Bullet : public Behaviour {
public:
    // Raised when any bullet strikes a human; the level controller kills the human.
    static inline Event<OnHitHandler> OnHit;
    // Reflections of all bullets since start (for the run summary).
    static inline int reflectionCount = 0;

    // Flight direction, set by the spawner after spawning. Not renormalised: a step moves
    // dir × step. A reflection makes it a unit vector, a wall hit zero.
    Vector3 dir{0, 0, 0};

    static constexpr float kStep = 5.0f; // metres per physics step
    static constexpr float kUnstickRadius = 0.07f;
    static constexpr float kLifetime = 1.0f;     // seconds without a terminal hit
    static constexpr float kDespawnDelay = 0.2f; // seconds after a terminal hit
    static constexpr float kReflectPush = 500.0f;
    static constexpr float kHumanPush = 8000.0f;

    void OnEnable() override;
    void FixedUpdate() override;

    bool IsReflected() const { return reflected; }
    bool IsOver() const { return over; }
    // The layers the next ray cast sees.
    std::uint32_t RayMask() const;

private:
    void Reflect(const RaycastHit& hit, Reflector& reflector);
    void StrikeHuman(const RaycastHit& hit, Human& human);
    void HitWall(Vector3 hitPoint);
    void EndFlight(Vector3 hitPoint);
    TrailRenderer* Trail() const;

    bool reflected = false;
    bool over = false;
    float step = kStep;
};

} // namespace vexa
