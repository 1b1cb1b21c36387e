/*
 * Forwards the public 2D physics calls to the world object behind `impl`. The static queries first
 * find the running engine's world, give an empty answer when there is none, and call Sync(0)
 * before searching, so transform changes since the last step count. Distance syncs too, but on the
 * world its colliders belong to. Settings from a file go through the same setters game code uses.
 * Stepping and callbacks are separate calls: the step records events, DispatchContacts sends them.
 */
#include "platform/physics2d/Physics2D.h"

#include "platform/core/Bounds.h"
#include "platform/core/Log.h"
#include "platform/data/PhysicsSettings.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2DWorld.h"
#include "platform/scene/Engine.h"

#include <memory>

// The world's work is done by Physics2D::Impl (Physics2DWorld.h and the files it names); the
// members here forward to it.

namespace vexa {

namespace {
// The world behind the static queries: the running engine's.
Physics2D* Running() { return Engine::Exists() ? Physics2D::Find(Engine::Get()) : nullptr; }
} // namespace

// With the error_code overload a failed lookup counts as no file instead of throwing. The result
// of LoadSettings is dropped, so a file with bad entries still gives a world that uses the good
// ones.
Physics2D::Physics2D(const std::filesystem::path& assetsDir) : impl(std::make_unique<Impl>(*this)) {
    if (assetsDir.empty()) return;
    const auto file = assetsDir / "ProjectSettings" / "physics2d.json";
    std::error_code error;
    if (std::filesystem::exists(file, error)) LoadSettings(file);
}

// ForgetComponents runs in the destructor body, while `impl` is still whole. The destructor has to
// be defined where Impl is a complete type, since unique_ptr deletes it.
Physics2D::~Physics2D() { impl->ForgetComponents(); }

Physics2D& Physics2D::Install(Engine& engine) { return engine.InstallSystem<Physics2D>(engine.Options().assetsDir); }

Physics2D* Physics2D::Find(const Engine& engine) { return engine.FindSystem<Physics2D>(); }

// `told` is one flag for the whole process, not one per engine or component: the first component
// without a world is named in the log, later ones get null in silence. Callers have to handle the
// null.
Physics2D* Physics2D::WorldOf(const Component& component) {
    Physics2D* world = Find(component.GetEngine());
    if (!world) {
        static bool told = false;
        if (!told) {
            Log::Error("2D physics component on " + physics2d::Describe(component) +
                       " has no world: add a Physics2D system to the engine");
        }
        told = true;
    }
    return world;
}

Vector2 Physics2D::Gravity() const { return physics2d::FromB2(impl->world.GetGravity()); }
void Physics2D::SetGravity(Vector2 g) { impl->world.SetGravity(physics2d::ToB2(g)); }

void Physics2D::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    impl->IgnoreLayerCollision(layerA, layerB, ignore);
}
bool Physics2D::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return impl->GetIgnoreLayerCollision(layerA, layerB);
}

// Applies only what the file sets: an empty gravity or an unset queriesHitTriggers leaves the
// present value. Ignored pairs are only added, so a second file does not make pairs from the first
// collide again.
bool Physics2D::LoadSettings(const std::filesystem::path& file, const std::function<int(std::string_view)>& layerOf) {
    const auto settings = layerOf ? PhysicsSettings::Read(file, 2, layerOf) : PhysicsSettings::Read(file, 2);
    if (!settings) return false;
    const std::vector<float>& g = settings->gravity;
    if (!g.empty()) SetGravity({g[0], g[1]});
    if (settings->queriesHitTriggers) SetQueriesHitTriggers(*settings->queriesHitTriggers);
    for (const auto& [a, b] : settings->ignoredPairs) IgnoreLayerCollision(a, b);
    // False here can follow a partly applied file, whereas the early return above has changed
    // nothing.
    return settings->clean;
}

void Physics2D::SyncTransforms() { impl->Sync(0); }
void Physics2D::PhysicsStep(float dt) { impl->Step(dt); }
void Physics2D::DispatchContacts() { impl->Dispatch(); }
void Physics2D::BeforeSceneLoad() { impl->DropPendingEvents(); }

std::size_t Physics2D::BodyCount() const { return impl->bodies.Size(); }
std::size_t Physics2D::ShapeCount() const { return impl->ShapeCount(); }
// Counts built constraints, not records: a joint still waiting for its body has a record but is
// not counted.
std::size_t Physics2D::JointCount() const { return impl->LiveJointCount(); }
std::size_t Physics2D::BrokenJointCount() const { return impl->brokenJointTotal; }

// One containing collider is enough, hence the limit of 1. The world's scratch vector saves an
// allocation per call; nothing here empties it, so that rests with PointQuery.
Collider2D* Physics2D::OverlapPoint(Vector2 point, std::uint32_t layerMask) {
    Physics2D* w = Running();
    if (!w) return nullptr;
    w->impl->Sync(0);
    w->impl->PointQuery(point, layerMask, w->impl->scratchColliders, 1);
    return w->impl->scratchColliders.empty() ? nullptr : w->impl->scratchColliders.front();
}

std::vector<Collider2D*> Physics2D::OverlapPointAll(Vector2 point, std::uint32_t layerMask) {
    std::vector<Collider2D*> out;
    Physics2D* w = Running();
    if (!w) return out;
    w->impl->Sync(0);
    w->impl->PointQuery(point, layerMask, out, SIZE_MAX);
    return out;
}

// Wraps the local pointer in a span of one, so the count is 0 or 1 and tells whether `first` was
// filled.
Collider2D* Physics2D::OverlapCircle(Vector2 center, float radius, std::uint32_t layerMask) {
    Collider2D* first = nullptr;
    return OverlapCircleNonAlloc(center, radius, std::span<Collider2D*>(&first, 1), layerMask) ? first : nullptr;
}

int Physics2D::OverlapCircleNonAlloc(Vector2 center, float radius, std::span<Collider2D*> results,
                                     std::uint32_t layerMask) {
    Physics2D* w = Running();
    if (!w) return 0;
    w->impl->Sync(0);
    return w->impl->CircleQuery(center, radius, layerMask, results);
}

RaycastHit2D Physics2D::Raycast(Vector2 origin, Vector2 direction, float distance, std::uint32_t layerMask) {
    Physics2D* w = Running();
    if (!w) return {};
    w->impl->Sync(0);
    auto hits = w->impl->Ray(origin, direction, distance, layerMask, false);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

std::vector<RaycastHit2D> Physics2D::RaycastAll(Vector2 origin, Vector2 direction, float distance,
                                                std::uint32_t layerMask) {
    Physics2D* w = Running();
    if (!w) return {};
    w->impl->Sync(0);
    return w->impl->Ray(origin, direction, distance, layerMask, true);
}

// Takes the world from the collider's slot, not from the running engine. A collider outside a
// world, colliders of two worlds, or the same collider twice give the default result. The slots
// are tested again after Sync(0), right before Rec uses them to find the records.
ColliderDistance2D Physics2D::Distance(const Collider2D& a, const Collider2D& b) {
    Physics2D* w = a.slot.world;
    if (!w || b.slot.world != w || &a == &b) return {};
    w->impl->Sync(0);
    if (!a.slot || !b.slot) return {};
    return w->impl->Distance(w->impl->Rec(a), w->impl->Rec(b));
}

void Physics2D::AddBody(Rigidbody2D& body) { impl->AddBody(body); }
void Physics2D::RemoveBody(Rigidbody2D& body) { impl->RemoveBody(body); }
Physics2D::BodyState Physics2D::ReadBody(const Rigidbody2D& body) const { return impl->ReadBody(body); }
void Physics2D::WriteBody(Rigidbody2D& body, BodyWrite what) { impl->WriteBody(body, what); }
void Physics2D::PoseBody(Rigidbody2D& body, const Vector2* position, const float* degrees, bool move) {
    impl->PoseBody(body, position, degrees, move);
}
void Physics2D::PushBody(Rigidbody2D& body, Vector2 force, const Vector2* worldPoint, float torque, ForceMode2D mode) {
    impl->PushBody(body, force, worldPoint, torque, mode);
}

void Physics2D::AddCollider(Collider2D& collider) { impl->AddCollider(collider); }
void Physics2D::RemoveCollider(Collider2D& collider) { impl->RemoveCollider(collider); }
void Physics2D::ColliderChanged(Collider2D& collider, bool shape) { impl->ColliderChanged(collider, shape); }
bool Physics2D::ColliderContains(const Collider2D& collider, Vector2 point) {
    return impl->ColliderContains(collider, point);
}
Bounds Physics2D::ColliderBounds(const Collider2D& collider) {
    Physics2D* world = collider.slot.world;
    return Impl::ColliderBounds(collider, world ? world->impl.get() : nullptr);
}

void Physics2D::AddJoint(Joint2D& joint) { impl->AddJoint(joint); }
void Physics2D::RemoveJoint(Joint2D& joint) { impl->RemoveJoint(joint); }
void Physics2D::JointChanged(Joint2D& joint, bool rebuild) { impl->JointChanged(joint, rebuild); }
Vector2 Physics2D::JointReactionForce(const Joint2D& joint) const { return impl->JointReactionForce(joint); }
float Physics2D::JointReactionTorque(const Joint2D& joint) const { return impl->JointReactionTorque(joint); }
float Physics2D::HingeAngle(const HingeJoint2D& joint) const { return impl->HingeAngle(joint); }
float Physics2D::HingeSpeed(const HingeJoint2D& joint) const { return impl->HingeSpeed(joint); }

} // namespace vexa
