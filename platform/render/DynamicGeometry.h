#pragma once

#include <glm/mat4x4.hpp>

namespace vexa {

class DynamicBatch;
class ParticleSystem;
class SpriteRenderer;
class TrailRenderer;
struct Color;
struct RenderView;

// The geometry of the things drawn from vertices made each frame, appended to a batch that the
// caller has begun with their material and texture. `model` is the object's local-to-world matrix
// and `tint` the material's colour, which every vertex colour is multiplied by.
struct DynamicGeometry {
    // The sprite's rectangle around its pivot, in the object's plane, flipped as asked.
    static void Sprite(DynamicBatch& batch, const SpriteRenderer& renderer, const glm::mat4& model, Color tint);
    // One quad per particle, facing the camera, turned by the particle's rotation.
    static void Particles(DynamicBatch& batch, const ParticleSystem& system, const glm::mat4& model, Color tint,
                          const RenderView& view);
    // A ribbon through the trail's points (and the object, while emitting), facing the camera,
    // its width and colour going from the start values at the object to the end values at the
    // points `time` old; `now` is the game clock.
    static void Trail(DynamicBatch& batch, const TrailRenderer& trail, Color tint, const RenderView& view, double now);
};

} // namespace vexa
