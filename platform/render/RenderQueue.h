#pragma once

#include "platform/render/QueuePlace.h"
#include "platform/scene/EngineSystem.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vexa {

class Camera;
class Component;
class Drawable;
class Engine;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class ParticleSystem;
class Scene;
class SceneObject;
class Shader;
class SpriteRenderer;
class TrailRenderer;
class Transform;
struct RenderView;

// One thing one camera draws: a mesh with one of its materials, or a piece of geometry made this
// frame (a sprite, a particle effect, a trail).
struct RenderItem {
    enum class Kind { Mesh, Sprite, Particles, Trail } kind = Kind::Mesh;
    const Shader* shader = nullptr;
    const Material* material = nullptr;
    const Mesh* mesh = nullptr;
    const Component* source = nullptr;
    glm::mat4 model{1.0f};
    int queue = 2000; // the material's render queue: below 2500 opaque
    int sortingOrder = 0;
    float distance = 0;      // along the camera's forward axis
    std::uint32_t order = 0; // among the opaque items as gathered, in scene order
};

// What the renderer draws and in which order. Cameras, lights and drawables (mesh, sprite, trail
// renderers, particle effects) list themselves here when enabled and leave when disabled, so a
// frame needs no walk over the scene; each list is kept in scene order (parents before children,
// earlier siblings first, an object's components in order), which breaks every tie below the way
// a walk would. For each camera Gather takes the enabled ones on the camera's layers, leaves out
// meshes wholly outside the view, and sorts the opaque items (queue, shader, mesh, texture,
// material, each by the order they were made, so that the picture does not depend on where they
// sit in memory: equal neighbours draw as one instanced call) and the transparent ones (queue,
// sorting order, far to near).
//
// The renderer installs it; without one (a headless run that draws nothing) components list
// themselves nowhere.
class RenderQueue final : public EngineSystem {
public:
    static constexpr int kSystemOrder = 990;

    // Lists the cameras, lights and drawables already enabled in the engine's scene.
    explicit RenderQueue(Engine& engine);
    ~RenderQueue() override;
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // The engine's queue, added at kSystemOrder when it has none yet (start-up code).
    static RenderQueue& Install(Engine& engine);
    // The engine's queue; null when it has none.
    static RenderQueue* Find(const Engine& engine);

    // The components' calls when enabled (joining their engine's queue, if it has one) and when
    // disabled or gone (leaving the queue they are in).
    static void Join(Drawable& drawable);
    static void Join(Camera& camera);
    static void Join(Light& light);
    static void Leave(QueuePlace& place);

    // The enabled cameras by depth (equal depths in scene order).
    const std::vector<Camera*>& Cameras();
    // The brightest enabled light (the first in scene order among equals); null when none.
    const Light* Sun();

    // The materials of sprites, particles and trails that have none of their own.
    struct Defaults {
        const Material* sprite = nullptr;
        const Material* particles = nullptr;
        const Material* trail = nullptr;
    };
    // Collects and sorts what `camera` draws into Opaque() and Transparent(); returns how many
    // meshes were left out as wholly outside the view.
    int Gather(const Camera& camera, const RenderView& view, const Defaults& defaults);
    const std::vector<RenderItem>& Opaque() const { return opaque; }
    const std::vector<RenderItem>& Transparent() const { return transparent; }

private:
    // Components of one kind, kept in scene order while drawing asks for it. Leaving leaves a
    // hole (filled when the list is next put in order or when holes are half of it).
    struct List {
        std::vector<Component*> members;
        std::vector<QueuePlace*> places;
        std::size_t holes = 0;
        bool ordered = true;
        std::uint64_t hierarchy = 0; // the scene's hierarchy version when last ordered
    };
    enum ListId : std::uint32_t { kMeshes, kSprites, kParticles, kTrails, kCameras, kLights, kListCount };
    void Add(Drawable& drawable);
    void Add(ListId id, Component& component, QueuePlace& place);
    void Remove(QueuePlace& place);
    void Compact(List& list);
    // The members in scene order, holes left out.
    const std::vector<Component*>& Ordered(List& list);
    // Appends the component's position in scene order (see SceneOrderKey in the source).
    void AppendKey(const Component& component);

    Engine* engine;
    List lists[kListCount];
    std::vector<Camera*> cameras;
    std::vector<RenderItem> opaque, transparent;
    // Scratch of the ordering.
    std::vector<std::uint32_t> keys, keyStart, order;
    std::vector<Component*> sortedMembers;
    std::vector<QueuePlace*> sortedPlaces;
    std::unordered_map<const Transform*, std::uint32_t> childIndex;
    std::unordered_map<const SceneObject*, std::uint32_t> rootIndex;
};

} // namespace vexa
