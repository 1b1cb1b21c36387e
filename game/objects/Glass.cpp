#include "game/objects/Glass.h"

#include "platform/data/Resources.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/ObjectPool.h"
#include "platform/scene/SceneObject.h"

#include <array>

namespace vexa {

namespace {
// A point test that needs no list: a tiny circle, with room for what may stand there.
constexpr float kPointRadius = 1e-4f;
constexpr std::size_t kCoverCapacity = 8;
} // namespace

// The glint's template is read, and a few glints are made for the pool, before play: not at the
// first glints in the middle of it.
void Glass::Start() {
    const SceneObject* blink = Resources::LoadTemplate("Blink");
    if (!blink) return;
    ObjectPool& pool = GetEngine().Pool();
    std::array<SceneObject*, kReadyGlints> made{};
    const Vector3 at = GetTransform().Position();
    for (SceneObject*& glint : made) glint = pool.Spawn(*blink, {at.x, at.y, kSparkleDepth});
    for (SceneObject* glint : made) pool.Despawn(glint);
}

void Glass::Update() {
    Random& random = GetEngine().Rng();
    if (!(random.Range(0.0f, 1.0f) < kSparkleChance)) return;
    auto* polygon = GetComponent<PolygonCollider2D>();
    if (!polygon || polygon->Points().empty()) return;
    const auto& points = polygon->Points();
    const auto index = static_cast<std::size_t>(random.Range(0, static_cast<int>(points.size())));
    const Vector2 local = points[index] + polygon->Offset();
    const Vector3 world = GetTransform().TransformPoint({local.x, local.y, 0});
    // The glass itself is left out of the test, as if its collider were switched off for it.
    std::array<Collider2D*, kCoverCapacity> covering{};
    const int count = Physics2D::OverlapCircleNonAlloc({world.x, world.y}, kPointRadius, covering);
    for (int i = 0; i < count; ++i) {
        if (covering[static_cast<std::size_t>(i)] != polygon) return;
    }
    // From the object pool: a glint every few frames would otherwise make a new object each time.
    if (const SceneObject* blink = Resources::LoadTemplate("Blink")) {
        GetEngine().Pool().Spawn(*blink, {world.x, world.y, kSparkleDepth}, Quaternion{1, 0, 0, 0});
    }
}

VEXA_REGISTER_COMPONENT(Glass);

} // namespace vexa
