#pragma once

#include "platform/core/Bounds.h"
#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Transient.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

class Bomb;
class Camera;
class LevelManager;
class Rigidbody2D;
class Scene;
class SceneObject;

// What happened in a physics level since the counters were last reset (the level controller resets
// them when it places a level, the sandbox at each build).
struct PhysicsLevelStats {
    int teleports = 0;
    int bombsUsed = 0;
    int enemiesKilled = 0;
    int brokenJoints = 0;
    std::string outcome = "none"; // "won", "lost" or "none"
};

// Plays a physics level for the level controller: builds it, frames it from the side, turns a tap
// on a bomb into its burst, kills whoever falls below the level, and loses the level once every
// bomb is used and the bodies have come to rest with an enemy still alive.
class PhysicsPlay final : public Behaviour {
public:
    static constexpr float kFrameMargin = 0.8f;     // metres kept around the level on screen
    static constexpr float kHeadsUpHeight = 360.0f; // canvas units from the top: buttons, stars bar, SKIP
    static constexpr float kFallDepth = 4.0f;       // below the lowest block a person is lost
    static constexpr float kRestSpeed = 0.05f;      // metres per second
    static constexpr float kRestSpin = 6.0f;        // degrees per second
    static constexpr float kRestSeconds = 1.0f;     // at rest this long after the last bomb: over
    static constexpr float kSettleLimit = 12.0f;    // seconds after the last bomb: over, whatever moves
    static constexpr float kFingerRadius = 0.25f;   // metres around a tap that still touch a bomb

    // A physics level's root holds blocks, placeholders, joint markers or chains among its children.
    static bool IsPhysicsLevel(const SceneObject& root);

    // Builds the level (the builder beside the controller) and takes over its play.
    void Begin(LevelManager& controller, SceneObject& root);

    void Update() override;
    void LateUpdate() override;

    // A tap at a screen point (pixels, origin bottom left): bursts the bomb there. True when it did.
    bool TapAt(Vector2 screen);
    // The world point on the level's plane (z = 0) under a screen point.
    static Vector2 ScreenToLevel(Vector2 screen);

    int BombsUsed() const { return bombsUsed; }
    // Bombs still waiting to be tapped.
    std::vector<Bomb*> LiveBombs() const;
    int LiveBombCount() const;
    // Where those bombs are on screen (pixels, origin bottom left), in the order the level placed them.
    std::vector<Vector2> LiveBombScreenPoints() const;
    const Bounds& LevelBounds() const { return levelBounds; }
    // Where the camera stands to show the whole level at `fieldOfView` on a screen of `aspect`,
    // below the top `topShare` of the screen (the heads-up row's), centred in the rest.
    static Vector3 FramingPosition(const Bounds& level, float fieldOfView, float aspect, float topShare = 0);
    // The share of the screen's height the heads-up row covers, for a canvas of `scaleFactor`
    // screen pixels per canvas unit.
    static float HeadsUpShare(float scaleFactor, float screenHeight);

    static void ResetStats(const Scene& scene);
    static PhysicsLevelStats ReadStats(const Scene& scene);

private:
    void FrameLevel();
    void KillFallen();
    void CheckForStalemate();
    bool BodiesAtRest() const;

    Ref<LevelManager> controller;
    Ref<Camera> camera;
    // What the camera was last framed from (the bits of each), and its transform's world version
    // after: while all of it holds, framing again would set the pose the camera already has.
    struct Framing {
        ObjectId camera;
        float aspect = 0;
        float topShare = 0;
        Bounds level;
        std::uint64_t cameraVersion = 0; // 0: frame next time
    };
    Framing framed;
    Bounds levelBounds;
    std::vector<Ref<Rigidbody2D>> bodies; // the level's moving bodies, for the rest test
    std::vector<Ref<Bomb>> bombs;         // every bomb the level placed
    int bombsUsed = 0;
    double lastBombAt = 0;
    float restingFor = 0;
    Transient<EventConnection> bonusTaken;
};

} // namespace vexa
