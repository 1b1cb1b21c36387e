#include "platform/physics3d/Physics3DWorld.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/scene/Layers.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

// Gravity, the layer matrix and the settings file that sets them.

namespace vexa {

using namespace physics3d;

bool Physics3D::LoadSettings(const std::filesystem::path& file) {
    const std::string name = file.string();
    std::ifstream in(file);
    if (!in) {
        Log::Error("physics: cannot read " + name);
        return false;
    }
    const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::Error("physics: " + name + " is not a JSON object");
        return false;
    }
    bool clean = true;
    if (const auto g = doc.find("gravity"); g != doc.end()) {
        if (g->is_array() && g->size() == 3 &&
            std::all_of(g->begin(), g->end(), [](const auto& v) { return v.is_number(); })) {
            SetGravity({(*g)[0].get<float>(), (*g)[1].get<float>(), (*g)[2].get<float>()});
        } else {
            Log::Error("physics: " + name + ": \"gravity\" must be three numbers; keeping the default");
            clean = false;
        }
    }
    if (const auto pairs = doc.find("ignoreCollisions"); pairs != doc.end()) {
        if (!pairs->is_array()) {
            Log::Error("physics: " + name + ": \"ignoreCollisions\" must be an array of [layer, layer] pairs");
            return false;
        }
        for (std::size_t i = 0; i < pairs->size(); ++i) {
            const auto& pair = (*pairs)[i];
            const std::string where = name + ": ignoreCollisions[" + std::to_string(i) + "]";
            if (!pair.is_array() || pair.size() != 2 || !pair[0].is_string() || !pair[1].is_string()) {
                Log::Error("physics: " + where + " must be two layer names");
                clean = false;
                continue;
            }
            const int a = Layers::NameToLayer(pair[0].get<std::string>());
            const int b = Layers::NameToLayer(pair[1].get<std::string>());
            if (a < 0 || b < 0) {
                Log::Error("physics: " + where + " names a layer that layers.json does not have: \"" +
                           pair[a < 0 ? 0 : 1].get<std::string>() + "\"");
                clean = false;
                continue;
            }
            SetLayersCollide(a, b, false);
        }
    }
    return clean;
}

Vector3 Physics3D::Gravity() const { return world->gravity; }

void Physics3D::SetGravity(Vector3 gravity) {
    world->gravity = gravity;
    world->dynamics->setGravity(ToBt(gravity));
    // Bullet skips sleeping bodies; every body that uses gravity gets the new one.
    for (auto& o : world->objects) {
        if (!o.live || !o.inWorld || !o.body || o.kind != Kind::Dynamic || !o.body->useGravity) continue;
        static_cast<btRigidBody*>(o.object.get())->setGravity(ToBt(gravity));
    }
}

bool Physics3D::LayersCollide(int layerA, int layerB) const {
    if (layerA < 0 || layerB < 0 || layerA >= Layers::kCount || layerB >= Layers::kCount) return false;
    return (world->matrix[static_cast<std::size_t>(layerA)] & Layers::Bit(layerB)) != 0;
}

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
    for (std::uint32_t i = 0; i < world->objects.size(); ++i) {
        if (world->objects[i].live) world->MarkDirty(i);
    }
}

} // namespace vexa
