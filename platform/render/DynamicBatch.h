#pragma once

#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace vexa {

class Material;
class Texture;
struct RenderView;

// One vertex of geometry built every frame (sprites, particles, trails, user interface), in the
// mesh layout: position, normal, uv, colour.
struct DynamicVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;

    static DynamicVertex At(Vector3 p, Vector2 uv, Color c) {
        return {p.x, p.y, p.z, 0, 0, 0, uv.x, uv.y, c.r, c.g, c.b, c.a};
    }
};

// Geometry made on the CPU each frame, in world (or screen) coordinates, gathered while
// consecutive pieces share material and texture and drawn as one call when they stop doing so.
// Needs a current GL context; a new context gets new buffers.
class DynamicBatch {
public:
    DynamicBatch() = default;
    ~DynamicBatch();
    DynamicBatch(const DynamicBatch&) = delete;
    DynamicBatch& operator=(const DynamicBatch&) = delete;

    // Makes the GL buffers when there are none in the current context.
    void Prepare();
    // The next pieces use `material` and `texture`: what was gathered with others is drawn first.
    void Begin(const Material* material, const Texture* texture, const RenderView& view);
    // A quad of two triangles, corners bottom-left, top-left, top-right, bottom-right; uv0 at the
    // bottom-left corner, uv1 at the top-right one.
    void Quad(Vector3 bl, Vector3 tl, Vector3 tr, Vector3 br, Vector2 uv0, Vector2 uv1, Color c);
    // For pieces of other shapes (trails): vertices and triangles (indices into Vertices()).
    std::vector<DynamicVertex>& Vertices() { return vertices; }
    std::vector<std::uint32_t>& Indices() { return indices; }
    // Draws what was gathered (through the material's shader, with `view`) and empties the batch.
    void Flush(const RenderView& view);
    // Flushes and forgets the material, so that the next Begin starts a new draw.
    void End(const RenderView& view);
    // Draw calls made since the last call.
    int TakeDrawCalls();

private:
    std::vector<DynamicVertex> vertices;
    std::vector<std::uint32_t> indices;
    const Material* pendingMaterial = nullptr;
    const Texture* pendingTexture = nullptr;
    int drawCalls = 0;
    unsigned context = 0;
    unsigned vao = 0, vbo = 0, ibo = 0;
};

} // namespace vexa
