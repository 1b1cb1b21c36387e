/*
 * Computes the corners and colours of sprites, particles and trails on the CPU and appends them to
 * a batch. Sprites and particles go through the batch's Quad, while trails write straight into its
 * vertex and index arrays. Nothing is drawn here, and the vertices come out in world space, so the
 * batch needs no object matrix.
 */
#include "platform/render/DynamicGeometry.h"

#include "platform/render/DynamicBatch.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderView.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/SceneObject.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <vector>

namespace vexa {
namespace {

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

} // namespace

void DynamicGeometry::Sprite(DynamicBatch& batch, const SpriteRenderer& r, const glm::mat4& model, Color tint) {
    const vexa::Sprite& s = *r.sprite;
    const Vector2 size = s.WorldSize();
    // The pivot is a fraction of the size: a 2 by 1 sprite with pivot (0.5, 0.5) starts at (-1,
    // -0.5), which puts the object's origin at its centre.
    const float x0 = -s.pivot.x * size.x, y0 = -s.pivot.y * size.y;
    auto at = [&](float x, float y) { return Vector3(model * glm::vec4(x, y, 0, 1)); };
    const Rect uv = s.UvRect();
    Vector2 uv0 = uv.Min(), uv1 = uv.Max();
    // Flipping swaps texture coordinates and leaves the corners alone, so the winding stays the
    // same.
    if (r.flipX) std::swap(uv0.x, uv1.x);
    if (r.flipY) std::swap(uv0.y, uv1.y);
    batch.Quad(at(x0, y0), at(x0, y0 + size.y), at(x0 + size.x, y0 + size.y), at(x0 + size.x, y0), uv0, uv1,
               Multiply(r.color, tint));
}

void DynamicGeometry::Particles(DynamicBatch& batch, const ParticleSystem& p, const glm::mat4& model, Color tint,
                                const RenderView& view) {
    const bool local = p.simulationSpace == ParticleSpace::Local;
    for (const Particle& q : p.Particles()) {
        // Only the centre goes through the matrix; the object's scale and rotation don't change
        // the size or turn of the quad.
        const Vector3 c = local ? Vector3(model * glm::vec4(q.position, 1)) : q.position;
        const float half = q.size * 0.5f;
        const float a = q.rotation * kDeg2Rad;
        // The camera's axes turned by the angle: at 90 degrees r points along the camera's up and
        // u along its left, a counterclockwise turn on screen.
        const Vector3 r = (view.cameraRight * std::cos(a) + view.cameraUp * std::sin(a)) * half;
        const Vector3 u = (view.cameraUp * std::cos(a) - view.cameraRight * std::sin(a)) * half;
        batch.Quad(c - r - u, c - r + u, c + r + u, c + r - u, {0, 0}, {1, 1}, Multiply(q.color, tint));
    }
}

void DynamicGeometry::Trail(DynamicBatch& batch, const TrailRenderer& t, Color tint, const RenderView& view,
                            double now) {
    std::vector<Vector3> pts;
    for (const auto& p : t.Points()) pts.push_back(p.position);
    if (t.emitting) {
        const Vector3 head = t.GetTransform().Position();
        // The head is skipped when it coincides with the newest point, which would add a segment
        // without length.
        if (pts.empty() || glm::length(head - pts.back()) > 1e-5f) pts.push_back(head);
    }
    std::vector<DynamicVertex>& vertices = batch.Vertices();
    std::vector<std::uint32_t>& indices = batch.Indices();
    const std::size_t n = pts.size();
    const auto base = static_cast<std::uint32_t>(vertices.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The ends have one neighbour, so the point itself stands in for the other.
        const Vector3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < n ? i + 1 : i];
        Vector3 tangent = next - prev;
        if (glm::length(tangent) < 1e-6f) tangent = view.cameraRight;
        Vector3 side = glm::cross(tangent, pts[i] - view.cameraPos);
        // A trail seen end-on gives a cross product near zero, which cannot be normalized.
        side = glm::length(side) > 1e-8f ? glm::normalize(side) : view.cameraUp;
        // 0 at the object, 1 at the oldest point.
        float f = 0;
        // The head added above has no entry in Points() and keeps f at 0. With a `time` of 2, a
        // point 0.5 old gets 0.25.
        if (i < t.Points().size() && t.time > 0)
            f = std::clamp(static_cast<float>((now - t.Points()[i].time) / t.time), 0.0f, 1.0f);
        const float width = t.startWidth + (t.endWidth - t.startWidth) * f;
        const Color c = Multiply(Lerp(t.startColor, t.endColor, f), tint);
        const float v = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
        vertices.push_back(DynamicVertex::At(pts[i] - side * (width * 0.5f), {v, 0}, c));
        vertices.push_back(DynamicVertex::At(pts[i] + side * (width * 0.5f), {v, 1}, c));
        if (i + 1 < n) {
            // Two vertices per point: segment i joins pairs i and i + 1. A single point adds two
            // vertices but no triangle.
            const auto k = base + static_cast<std::uint32_t>(i * 2);
            indices.insert(indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
        }
    }
}

} // namespace vexa
