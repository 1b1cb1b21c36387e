#pragma once

#include "game/objects/LevelObject.h"

namespace vexa {

class Collider2D;

// A bomb of a physics level. The player taps it: it pushes the loose bodies near it away from its
// centre, bursts with a sound and an effect, and is gone.
class Bomb final : public LevelObject {
public:
    static constexpr float kPushNumerator = 1300.0f; // newtons at touching distance
    // The push law 1300 / (d + 1) runs away as an overlap d nears -1; deeper overlaps are pushed
    // as if they overlapped by this much (twice the touching force).
    static constexpr float kDeepestOverlap = -0.5f;

    // Bombs burst since the program began (the sandbox and the summary read differences).
    static inline int explosions = 0;

    Bomb() { objType = ObjType::Bomb; }
    void Awake() override { objType = ObjType::Bomb; }
    void OnCollisionEnter2D(const Collision2D& /*collision*/) override {}

    // Pushes the bodies among the level's direct children whose collider lies within `distance` of
    // the bomb's (the argument is not used).
    void PushNearby(SceneObject* triggerObject);
    // The force on a body whose collider is `separation` away from the bomb's (0 when out of reach).
    float PushForce(float separation) const;
    // The tap: push, effect, sound, gone. A bomb bursts once.
    void Explode();
    bool HasExploded() const { return exploded; }

private:
    float distance = 2.0f; // reach of the push, between collider surfaces
    bool exploded = false;
    VEXA_REGISTRATION_FRIEND(Bomb); // reads the fields scene files may set
};

} // namespace vexa
