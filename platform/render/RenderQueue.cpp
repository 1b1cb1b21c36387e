#include "platform/render/RenderQueue.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderView.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Engine.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <memory>

namespace vexa {
namespace {

// False when the box (in the object's space) lies wholly outside one side of the view: all eight
// corners beyond the same clip plane. Boxes crossing the camera plane are kept.
bool MayBeSeen(const glm::mat4& objectToClip, const Bounds& box) {
    const Vector3 lo = box.Min(), hi = box.Max();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c =
            objectToClip * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

} // namespace

RenderQueue::RenderQueue(Engine& e) : engine(&e) {}

RenderQueue& RenderQueue::Install(Engine& e) {
    if (RenderQueue* existing = e.FindSystem<RenderQueue>()) return *existing;
    auto created = std::make_unique<RenderQueue>(e);
    RenderQueue& queue = *created;
    e.AddSystem(std::move(created), kSystemOrder);
    return queue;
}

RenderQueue* RenderQueue::Find() { return Engine::Exists() ? Engine::Get().FindSystem<RenderQueue>() : nullptr; }

const std::vector<Camera*>& RenderQueue::Cameras() {
    cameras.clear();
    for (Camera* c : engine->GetScene().FindAll<Camera>())
        if (c->IsEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return cameras;
}

const Light* RenderQueue::Sun() {
    const Light* sun = nullptr;
    float brightest = -1;
    for (Light* l : engine->GetScene().FindAll<Light>()) {
        if (!l->IsEnabled() || l->intensity <= brightest) continue;
        brightest = l->intensity;
        sun = l;
    }
    return sun;
}

int RenderQueue::Gather(const Camera& camera, const RenderView& view, const Defaults& defaults) {
    opaque.clear();
    transparent.clear();
    int culled = 0;
    Scene& scene = engine->GetScene();
    auto visible = [&](const Component& c) {
        return c.IsEnabled() && ((camera.cullingMask >> c.Object().Layer()) & 1u) != 0;
    };
    auto distanceOf = [&](const glm::mat4& m) { return glm::dot(Vector3(m[3]) - view.cameraPos, view.cameraForward); };
    // One item of a drawable: opaque below queue 2500, else transparent.
    auto add = [&](RenderItem::Kind kind, const Drawable& d, const Material& m, const glm::mat4& model, int queue) {
        RenderItem item;
        item.kind = kind;
        item.material = &m;
        item.shader = m.shader.get();
        item.source = &d;
        item.model = model;
        item.queue = queue;
        item.sortingOrder = d.sortingOrder;
        item.distance = distanceOf(model);
        return item;
    };
    for (const MeshRenderer* each : scene.FindAll<MeshRenderer>()) {
        const MeshRenderer& r = *each;
        if (!visible(r)) continue;
        const Mesh* mesh = r.DrawnMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const glm::mat4 model = r.GetTransform().LocalToWorldMatrix();
        if (!MayBeSeen(view.viewProj * model, mesh->GetBounds())) {
            ++culled;
            continue;
        }
        for (const auto& m : r.SharedMaterials()) {
            if (!m || !m->shader) continue;
            RenderItem item = add(RenderItem::Kind::Mesh, r, *m, model, m->RenderQueue());
            item.mesh = mesh;
            (item.queue < 2500 ? opaque : transparent).push_back(item);
        }
    }
    for (const SpriteRenderer* s : scene.FindAll<SpriteRenderer>()) {
        const SpriteRenderer& r = *s;
        if (!visible(r) || !r.sprite || r.color.a <= 0) continue;
        const Material& m = r.SharedMaterial() ? *r.SharedMaterial() : *defaults.sprite;
        const RenderItem item =
            add(RenderItem::Kind::Sprite, r, m, r.GetTransform().LocalToWorldMatrix(), m.RenderQueue());
        (item.queue < 2500 ? opaque : transparent).push_back(item);
    }
    for (const ParticleSystem* e : scene.FindAll<ParticleSystem>()) {
        const ParticleSystem& p = *e;
        if (!visible(p) || p.ParticleCount() == 0) continue;
        const Material& m = p.SharedMaterial() ? *p.SharedMaterial() : *defaults.particles;
        transparent.push_back(add(RenderItem::Kind::Particles, p, m, p.GetTransform().LocalToWorldMatrix(),
                                  std::max(m.RenderQueue(), 2500)));
    }
    for (const TrailRenderer* tr : scene.FindAll<TrailRenderer>()) {
        const TrailRenderer& t = *tr;
        if (!visible(t) || t.PositionCount() + (t.emitting ? 1 : 0) < 2) continue;
        const Material& m = t.SharedMaterial() ? *t.SharedMaterial() : *defaults.trail;
        transparent.push_back(
            add(RenderItem::Kind::Trail, t, m, t.GetTransform().LocalToWorldMatrix(), std::max(m.RenderQueue(), 2500)));
    }

    // Opaque: grouped so that each mesh + material look is one instanced call.
    std::sort(opaque.begin(), opaque.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.material->mainTexture != b.material->mainTexture)
            return a.material->mainTexture < b.material->mainTexture;
        return a.material < b.material;
    });
    // Transparent: by queue, sorting order, then far to near.
    std::stable_sort(transparent.begin(), transparent.end(), [](const RenderItem& a, const RenderItem& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    return culled;
}

} // namespace vexa
