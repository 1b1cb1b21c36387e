/*
 * Gives game code static access to the running engine's 3D world, passing calls on to its
 * Physics3D and keeping no state of its own.
 */
#include "platform/physics3d/Physics.h"

#include "platform/physics3d/Collider.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/scene/Engine.h"

namespace vexa {

namespace {
// Looked up anew for each call, so no reference is held from one engine to the next. Install adds
// a world where there is none, so even a query can create it.
Physics3D& World() { return Physics3D::Install(Engine::Get()); }
} // namespace

Rigidbody* RaycastHit::GetRigidbody() const { return collider ? collider->AttachedRigidbody() : nullptr; }

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                      QueryTriggers triggers) {
    return World().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 centre, float radius, std::uint32_t layerMask,
                                              QueryTriggers triggers) {
    // Must start empty: the world's version appends to the list it is given.
    std::vector<Collider*> out;
    World().OverlapSphere(centre, radius, layerMask, triggers, out);
    return out;
}

bool Physics::CheckSphere(Vector3 centre, float radius, std::uint32_t layerMask, QueryTriggers triggers) {
    return World().CheckSphere(centre, radius, layerMask, triggers);
}

Vector3 Physics::Gravity() { return World().Gravity(); }
void Physics::SetGravity(Vector3 gravity) { World().SetGravity(gravity); }

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    // The world is told which layers do collide, the opposite sense, so the flag is turned round
    // here and again in the getter.
    World().SetLayersCollide(layerA, layerB, !ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) { return !World().LayersCollide(layerA, layerB); }

void Physics::SyncTransforms() { World().SyncTransforms(); }

} // namespace vexa
