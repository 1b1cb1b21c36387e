#pragma once

#include "platform/physics3d/Physics.h"
#include "platform/scene/EngineSystem.h"

#include <filesystem>
#include <memory>

namespace vexa {

class Collider;
class Engine;
class Joint;
class Rigidbody;

// The engine's 3D world: owns the simulation, keeps it in step with the scene's Rigidbody and
// Collider components, answers the queries behind Physics:: and sends the contact callbacks.
//
// Each physics step: transforms of static and kinematic colliders that moved (and dynamic bodies
// that game code moved) go into the world, then exactly one simulation step of `dt`, then the
// dynamic bodies' poses go to their Transforms. Pairs that started touching in the step are
// recorded; DispatchContacts() calls OnCollisionEnter / OnTriggerEnter on the components of both
// objects (and of their bodies' objects) after every world has stepped, so handlers may change
// anything. Contacts are reported for dynamic-static, dynamic-dynamic and kinematic-dynamic pairs;
// a trigger meets anything but static colliders when it is static itself.
//
// A kinematic body whose layers meet no dynamic body and no trigger in the world (an animated
// ragdoll part until its owner dies) can have no contact: it sleeps in the simulation, and its pose
// goes into the world only before a query that can see its layers.
//
// The same scene built in the same order steps to bit-identical results.
//
// Install it at start-up (Physics3D::Install(engine)); a collider, body or joint enabled in an
// engine without one installs one itself.
class Physics3D final : public EngineSystem {
public:
    static constexpr int kSystemOrder = 100;

    // Reads <assets>/ProjectSettings/physics.json (and the layer names) when assetsDir is given.
    explicit Physics3D(const std::filesystem::path& assetsDir = {});
    ~Physics3D() override;
    Physics3D(const Physics3D&) = delete;
    Physics3D& operator=(const Physics3D&) = delete;

    // The engine's world, added at kSystemOrder (with the engine's assets settings) when it has
    // none yet.
    static Physics3D& Install(Engine& engine);
    // The engine's world; null when it has none.
    static Physics3D* Find(const Engine& engine);

    // {"gravity": [x, y, z], "ignoreCollisions": [["layer", "layer"], ...]}, read by PhysicsSettings
    // as the 2D world's file is; a bad entry is logged with its path and skipped, the rest still
    // applies. False when the file cannot be read or an entry was skipped.
    bool LoadSettings(const std::filesystem::path& file);
    Vector3 Gravity() const;
    void SetGravity(Vector3 gravity);
    bool LayersCollide(int layerA, int layerB) const;
    void SetLayersCollide(int layerA, int layerB, bool collide);

    void PhysicsStep(float dt) override;
    void DispatchContacts() override;
    void BeforeSceneLoad() override;

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                 QueryTriggers triggers);
    // Appends to `out`; returns how many it appended.
    std::size_t OverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers,
                              std::vector<Collider*>& out);
    bool CheckSphere(Vector3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers);
    void SyncTransforms();

    // Objects in the simulation (bodies, static and trigger colliders).
    std::size_t WorldObjectCount() const;

    // Bodies and colliders count here from their Awake to their OnDestroy, enabled or not: the
    // world keeps room (its records' lists, table slots, work lists) for all of them being in it
    // at once, so that joining in the middle of play (a ragdoll's parts, switched off until their
    // owner dies) takes nothing from the heap. A collider with a body on its object or above
    // (switched on or not) goes in with that body; one without (or a trigger, or a mesh) needs an
    // entry of its own.
    enum class Member { Body, Collider, LoneCollider };
    void TakeRoom(Member member);
    void GiveBackRoom(Member member);

    // Called by the components as they are enabled and disabled.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    // Builds the body now if it is waiting for the next step (mass properties are needed).
    void EnsureBuilt(const Rigidbody& body);
    // The velocities of a sleeping kinematic body, from the poses of its last step.
    void ResolveKinematicVelocity(Rigidbody& body);
    void AddJoint(Joint& joint);
    void RemoveJoint(Joint& joint);
    bool JointActive(const Joint& joint) const;
    // Joints in the simulation (those whose bodies are both there, one of them dynamic).
    std::size_t WorldJointCount() const;

private:
    struct World;
    std::unique_ptr<World> world;
};

} // namespace vexa
