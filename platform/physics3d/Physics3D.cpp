/*
 * Stands between the components and the simulation. Calls that reach a record through a
 * component's `slot` first check that its `system` is this world, because a slot is only an index
 * into one world's records. Some work is put off: a scene load merely raises a flag, and
 * EnsureBuilt flushes pending changes when a caller cannot wait for the step.
 */
#include "platform/physics3d/Physics3D.h"

#include "platform/core/Assert.h"
#include "platform/physics3d/Physics3DWorld.h"
#include "platform/scene/Engine.h"

#include <memory>

// The world's work is done by Physics3D::World (Physics3DWorld.h and the files it names); the
// members here forward to it.

namespace vexa {

Physics3D::Physics3D(const std::filesystem::path& assetsDir) : world(std::make_unique<World>()) {
    // No folder, or no physics.json in it, is a normal case: the world keeps the settings it was
    // created with.
    if (assetsDir.empty()) return;
    const std::filesystem::path file = assetsDir / "ProjectSettings" / "physics.json";
    if (std::filesystem::exists(file)) LoadSettings(file);
}

// Defined here because deleting the World needs its full type, which the header only declares.
Physics3D::~Physics3D() = default;

Physics3D& Physics3D::Install(Engine& engine) { return engine.InstallSystem<Physics3D>(engine.Options().assetsDir); }

Physics3D* Physics3D::Find(const Engine& engine) { return engine.FindSystem<Physics3D>(); }

void Physics3D::PhysicsStep(float dt) { world->Step(dt); }

void Physics3D::DispatchContacts() { world->Dispatch(); }

void Physics3D::BeforeSceneLoad() { world->resetPending = true; }

bool Physics3D::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                        QueryTriggers triggers) {
    return world->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::size_t Physics3D::OverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers,
                                     std::vector<Collider*>& out) {
    return world->OverlapSphere(centre, radius, layerMask, triggers, out);
}

bool Physics3D::CheckSphere(Vector3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers) {
    return world->CheckSphere(centre, radius, layerMask, triggers);
}

void Physics3D::SyncTransforms() { world->Sync(); }

std::size_t Physics3D::WorldObjectCount() const {
    return static_cast<std::size_t>(world->dynamics->getNumCollisionObjects());
}

void Physics3D::AddCollider(Collider& collider) { world->AddCollider(*this, collider); }

void Physics3D::RemoveCollider(Collider& collider) {
    // A collider held by no world, or by another one, is ignored; its slot could name some other
    // collider's record here.
    if (collider.system != this) return;
    world->RemoveColliderRec(collider.slot);
}

void Physics3D::TakeRoom(Member member) { world->CountRoom(member, +1); }

void Physics3D::GiveBackRoom(Member member) { world->CountRoom(member, -1); }

void Physics3D::AddBody(Rigidbody& body) { world->AddBody(*this, body); }

void Physics3D::RemoveBody(Rigidbody& body) {
    if (body.system != this) return;
    world->RemoveBodyRec(body.slot);
}

void Physics3D::ResolveKinematicVelocity(Rigidbody& body) {
    if (body.system != this) return;
    World::ObjectRec& o = world->objects[body.slot];
    if (o.dormant) world->ResolveVelocity(o);
}

void Physics3D::EnsureBuilt(const Rigidbody& body) {
    if (body.system != this) return;
    World& w = *world;
    // A reset or structural change anywhere in the world counts as well as this body's own dirty
    // record. With none of the three pending the call costs only these tests.
    if (w.resetPending || w.structureDirty || w.objects[body.slot].dirty) {
        w.Flush();
    }
}

} // namespace vexa
