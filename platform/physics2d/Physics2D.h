#pragma once

#include "platform/core/Math.h"
#include "platform/physics2d/ColliderDistance2D.h"
#include "platform/physics2d/RaycastHit2D.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Layers.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace vexa {

class Collider2D;
class Component;
class Engine;
class Rigidbody2D;
class Joint2D;
class HingeJoint2D;
struct Bounds;
enum class ForceMode2D;

// The 2D world: bodies, colliders and joints of the scene, stepped in the engine's physics step
// (after the 3D world's), with contact and trigger callbacks sent after the step, and the world
// queries. Install it at start-up (Physics2D::Install(engine)); components enabled before it exists
// stay out of the world.
//
// After each step: OnCollisionEnter2D once when two colliders start touching; OnTriggerEnter2D on
// the first step of a trigger overlap, OnTriggerStay2D on every step of it (the first included),
// OnTriggerExit2D on the first step without it (also when a collider is disabled); to the
// components of both colliders' objects and of their bodies' objects, in a fixed order.
//
// Queries see the scene as it is when they are asked: pose, scale and layer changes made on
// transforms since the last step are applied first. Queries skip triggers unless
// SetQueriesHitTriggers(true), and colliders whose object's layer is not in `layerMask`.
class Physics2D final : public EngineSystem {
public:
    static constexpr int kSystemOrder = 200;
    static constexpr std::uint32_t kAllLayers = Layers::kAll;
    static constexpr int kVelocityIterations = 8;
    static constexpr int kPositionIterations = 3;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // With an assets folder, reads <assets>/ProjectSettings/physics2d.json when there is one.
    explicit Physics2D(const std::filesystem::path& assetsDir = {});
    ~Physics2D() override;
    Physics2D(const Physics2D&) = delete;
    Physics2D& operator=(const Physics2D&) = delete;

    // The engine's world, added at kSystemOrder (with the engine's assets settings) when it has
    // none yet (start-up code; adding a system while the frame loop runs is not allowed).
    static Physics2D& Install(Engine& engine);
    // The engine's world; null when it has none.
    static Physics2D* Find(const Engine& engine);

    Vector2 Gravity() const;
    void SetGravity(Vector2 metresPerSecondSquared);
    bool QueriesHitTriggers() const { return queriesHitTriggers; }
    void SetQueriesHitTriggers(bool value) { queriesHitTriggers = value; }
    // The layer collision matrix: by default every layer meets every layer.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    // Reads {"gravity": [x, y], "ignoreCollisions": [["a", "b"], ...], "queriesHitTriggers": false}
    // through PhysicsSettings, as the 3D world reads its file (every key optional; layers by number
    // or by name: through `layerOf`, which gives -1 for an unknown name, or without one from the
    // layer table, Layers). A bad entry is logged with the file and its path and skipped, the rest
    // still applies; false when the file cannot be read or an entry was skipped.
    bool LoadSettings(const std::filesystem::path& file, const std::function<int(std::string_view)>& layerOf = nullptr);

    // Queries on the running engine's world (empty answers when there is none).
    static Collider2D* OverlapPoint(Vector2 point, std::uint32_t layerMask = kAllLayers);
    // Every collider containing the point, in the order the world finds them.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point, std::uint32_t layerMask = kAllLayers);
    static Collider2D* OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask = kAllLayers);
    // Fills `results` with the colliders overlapping the circle, up to its size; returns the count.
    static int OverlapCircleNonAlloc(Vector2 center, float radius, std::span<Collider2D*> results,
                                     std::uint32_t layerMask = kAllLayers);
    // The nearest hit along the ray. Colliders containing the origin are not hit; a zero direction
    // (or distance) asks instead for a collider containing the origin, reported at distance 0.
    static RaycastHit2D Raycast(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                std::uint32_t layerMask = kAllLayers);
    // Every collider the ray hits (each once, at its nearest hit), nearest first.
    static std::vector<RaycastHit2D> RaycastAll(Vector2 origin, Vector2 direction, float distance = kInfinity,
                                                std::uint32_t layerMask = kAllLayers);
    static ColliderDistance2D Distance(const Collider2D& a, const Collider2D& b);

    // Applies transform, scale, layer and set-up changes to the world now.
    void SyncTransforms();

    void PhysicsStep(float dt) override;
    void DispatchContacts() override;
    void BeforeSceneLoad() override;

    // Counters for tests and the developer overlay.
    std::size_t BodyCount() const;
    std::size_t ShapeCount() const;
    std::size_t JointCount() const;
    // Joints broken by their break force or torque since the world was made.
    std::size_t BrokenJointCount() const;

private:
    friend class Rigidbody2D;
    friend class Collider2D;
    friend class Joint2D;
    friend class HingeJoint2D;
    struct Impl;

    // The component side: components call these; they hold no library state themselves.
    struct BodyState {
        Vector2 position{0, 0};
        float rotation = 0; // degrees
        Vector2 velocity{0, 0};
        float angularVelocity = 0; // degrees per second
        Vector2 worldCenter{0, 0};
        float mass = 0;
        bool awake = false;
    };
    enum class BodyWrite { Settings, Mass, Velocity, AngularVelocity, Sleep, WakeUp };

    // The world of the component's engine; when there is none, says so (once) in the log.
    static Physics2D* WorldOf(const Component& component);
    void AddBody(Rigidbody2D& body);
    void RemoveBody(Rigidbody2D& body);
    BodyState ReadBody(const Rigidbody2D& body) const;
    void WriteBody(Rigidbody2D& body, BodyWrite what);
    // Teleports (move false) or queues a move for the next step (move true).
    void PoseBody(Rigidbody2D& body, const Vector2* position, const float* degrees, bool move);
    void PushBody(Rigidbody2D& body, Vector2 force, const Vector2* worldPoint, float torque, ForceMode2D mode);

    void AddCollider(Collider2D& collider);
    void RemoveCollider(Collider2D& collider);
    void ColliderChanged(Collider2D& collider, bool shape);
    bool ColliderContains(const Collider2D& collider, Vector2 point);
    // Works for colliders outside the world too (from their settings and transform).
    static Bounds ColliderBounds(const Collider2D& collider);

    void AddJoint(Joint2D& joint);
    void RemoveJoint(Joint2D& joint);
    void JointChanged(Joint2D& joint, bool rebuild);
    Vector2 JointReactionForce(const Joint2D& joint) const;
    float JointReactionTorque(const Joint2D& joint) const;
    float HingeAngle(const HingeJoint2D& joint) const;
    float HingeSpeed(const HingeJoint2D& joint) const;

    std::unique_ptr<Impl> impl;
    bool queriesHitTriggers = false;
};

} // namespace vexa
