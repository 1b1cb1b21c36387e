/*
 * Applies gravity and the layer collision matrix, from a settings file or from calls. Both values
 * are kept on the world, so they outlive a rebuilt Bullet world. Gravity reaches the bodies at
 * once, while a matrix change marks the live objects dirty and takes effect when they are next
 * flushed.
 */
#include "platform/physics3d/Physics3DWorld.h"

#include "platform/core/Assert.h"
#include "platform/data/PhysicsSettings.h"
#include "platform/scene/Layers.h"

// Gravity, the layer matrix and the settings file that sets them.

namespace vexa {

using namespace physics3d;

// False can mean that nothing was read, or that the file was read and applied but not marked
// clean. Pairs are only switched off here; a pair ignored earlier stays ignored.
bool Physics3D::LoadSettings(const std::filesystem::path& file) {
    const auto settings = PhysicsSettings::Read(file, 3);
    if (!settings) return false;
    const std::vector<float>& g = settings->gravity;
    if (!g.empty()) SetGravity({g[0], g[1], g[2]});
    for (const auto& [a, b] : settings->ignoredPairs) SetLayersCollide(a, b, false);
    return settings->clean;
}

Vector3 Physics3D::Gravity() const { return world->gravity; }

void Physics3D::SetGravity(Vector3 gravity) {
    world->gravity = gravity;
    world->dynamics->setGravity(ToBt(gravity));
    // Bullet skips sleeping bodies; every body that uses gravity gets the new one.
    for (auto& o : world->objects) {
        if (!o.inWorld || !o.body || o.kind != Kind::Dynamic || !o.body->useGravity) continue;
        static_cast<btRigidBody*>(o.object.get())->setGravity(ToBt(gravity));
    }
}

// One lookup is enough, because SetLayersCollide writes both halves of the matrix.
bool Physics3D::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerB < 0 || layerA >= Layers::kCount || layerB >= Layers::kCount) return false;
    return (world->matrix[static_cast<std::size_t>(layerA)] & Layers::Bit(layerB)) != 0;
}

// Keeps the matrix symmetric: for layers 3 and 5 it changes bit 5 of row 3 and bit 3 of row 5.
void Physics3D::SetLayersCollide(int layerA, int layerB, bool collide) {
    if (!VEXA_ASSERT(layerA >= 0 && layerB >= 0 && layerA < Layers::kCount && layerB < Layers::kCount,
                     "layers are 0..31")) {
        return;
    }
    auto& m = world->matrix;
    const auto a = static_cast<std::size_t>(layerA);
    const auto b = static_cast<std::size_t>(layerB);
    if (collide) {
        m[a] |= Layers::Bit(layerB);
        m[b] |= Layers::Bit(layerA);
    } else {
        m[a] &= ~Layers::Bit(layerB);
        m[b] &= ~Layers::Bit(layerA);
    }
    // Pairs already in the broadphase were admitted under the old matrix.
    for (std::uint32_t i = 0; i < world->objects.SlotCount(); ++i) {
        if (world->objects.IsLive(i)) world->MarkDirty(i);
    }
}

} // namespace vexa
