#pragma once

#include "platform/scene/EngineSystem.h"

#include <glm/mat4x4.hpp>

#include <cstdint>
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
    float distance = 0; // along the camera's forward axis
};

// What the renderer draws and in which order. For each camera Gather takes the enabled drawables
// (mesh, sprite, trail renderers, particle effects) on the camera's layers, leaves out meshes wholly
// outside the view, and sorts the opaque items (queue, shader, mesh, texture, material: equal
// neighbours draw as one instanced call) and the transparent ones (queue, sorting order, far to
// near, ties in scene order). The renderer installs it.
class RenderQueue final : public EngineSystem {
public:
    static constexpr int kSystemOrder = 990;

    explicit RenderQueue(Engine& engine);
    RenderQueue(const RenderQueue&) = delete;
    RenderQueue& operator=(const RenderQueue&) = delete;

    // The engine's queue, added at kSystemOrder when it has none yet (start-up code).
    static RenderQueue& Install(Engine& engine);
    // The running engine's queue; null when it has none.
    static RenderQueue* Find();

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
    Engine* engine;
    std::vector<Camera*> cameras;
    std::vector<RenderItem> opaque, transparent;
};

} // namespace vexa
