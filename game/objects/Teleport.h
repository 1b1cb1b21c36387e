#pragma once

#include "game/objects/LevelObject.h"
#include "platform/core/Math.h"
#include "platform/routines/Routine.h"

#include <vector>

namespace vexa {

class Collider2D;
class SceneObject;

// One portal of a connected pair. A body that enters its trigger is pulled into the centre, loses
// every joint that holds it and reappears at the other portal at rest; the pair then stays shut
// until the body has left the exit portal's area, so nothing bounces back and forth.
class Teleport final : public LevelObject {
public:
    Ref<Teleport> connectedPortal;
    Color color{1, 1, 1, 1};                     // particle colour while idle
    std::vector<Ref<SceneObject>> ignoreObjects; // arrivals at this portal; it sends nothing while any
    bool busy = false;                           // a transfer through the pair is under way

    static constexpr float kPullInSeconds = 0.2f;
    static constexpr float kExitRadiusShare = 0.95f;
    static constexpr int kExitCheckCapacity = 20;
    static constexpr float kExitCheckPeriod = 0.3f;

    // Transfers started since the program began (the sandbox and the summary read differences).
    static inline int transfers = 0;

    void Start() override;
    void OnTriggerStay2D(Collider2D& other) override;

    // Moves `go` to the connected portal (the end of the pull-in).
    void TeleportTo(SceneObject* go);
    // Ends a transfer once nothing stands in this (exit) portal's area.
    Routine CheckForFreeExit();

private:
    void SetParticleColor(Color value);
    void DetachJoints(SceneObject& go);
};

} // namespace vexa
