/*
 * Gathers quads and loose triangles in two CPU arrays and turns each run with the same material
 * and texture into one indexed draw. Prepare has to come before the first draw in a context; after
 * that Begin and the geometry calls alternate, and End draws what is left.
 */
#include "platform/render/DynamicBatch.h"

#include "platform/render/Material.h"
#include "platform/render/RenderView.h"
#include "platform/render/Texture.h"
#include "platform/render/VertexLayout.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>

namespace vexa {

// Flush uploads the structs as raw bytes, so their size has to match the stride the vertex array
// was set up with.
static_assert(sizeof(DynamicVertex) == kVertexFloats * sizeof(float), "dynamic vertices use the mesh layout");

DynamicBatch::~DynamicBatch() {
    // GL names mean something only in the context that made them; in a newer one the same numbers
    // could belong to other objects.
    if (!vao || context != Window::ContextGeneration() || !Window::Current()) return;
    glDeleteVertexArrays(1, &vao);
    glDeleteBuffers(1, &vbo);
    glDeleteBuffers(1, &ibo);
}

void DynamicBatch::Prepare() {
    if (context == Window::ContextGeneration() && vao) return;
    context = Window::ContextGeneration();
    CreateVertexArray(vao, vbo, ibo);
    glBindVertexArray(0);
}

void DynamicBatch::Flush(const RenderView& view) {
    if (indices.empty() || !pendingMaterial) {
        vertices.clear();
        indices.clear();
        return;
    }
    // When the material cannot be used nothing is drawn, yet the arrays are still emptied below,
    // so these pieces don't end up in the next material's draw.
    if (view.Use(*pendingMaterial)) {
        if (pendingTexture) pendingTexture->Bind(0);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        // The element buffer binding belongs to the bound vertex array, so this has to follow
        // glBindVertexArray.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                     indices.data(), GL_STREAM_DRAW);
        // Identity object matrix and white instance colour: the vertices are final.
        glVertexAttrib4f(4, 1, 0, 0, 0);
        glVertexAttrib4f(5, 0, 1, 0, 0);
        glVertexAttrib4f(6, 0, 0, 1, 0);
        glVertexAttrib4f(7, 0, 0, 0, 1);
        glVertexAttrib4f(8, 1, 1, 1, 1);
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
        ++drawCalls;
    }
    vertices.clear();
    indices.clear();
}

void DynamicBatch::End(const RenderView& view) {
    Flush(view);
    pendingMaterial = nullptr;
}

void DynamicBatch::Begin(const Material* material, const Texture* texture, const RenderView& view) {
    // Pointers are compared, not contents: two equal materials in separate objects still split the
    // draw.
    if (material != pendingMaterial || texture != pendingTexture) Flush(view);
    pendingMaterial = material;
    pendingTexture = texture;
}

void DynamicBatch::Quad(Vector3 bl, Vector3 tl, Vector3 tr, Vector3 br, Vector2 uv0, Vector2 uv1, Color c) {
    // Indices count from the vertices already gathered: a second quad has base 4 and adds 4, 5, 6
    // and 4, 6, 7.
    const auto base = static_cast<std::uint32_t>(vertices.size());
    vertices.push_back(DynamicVertex::At(bl, {uv0.x, uv0.y}, c));
    vertices.push_back(DynamicVertex::At(tl, {uv0.x, uv1.y}, c));
    vertices.push_back(DynamicVertex::At(tr, {uv1.x, uv1.y}, c));
    vertices.push_back(DynamicVertex::At(br, {uv1.x, uv0.y}, c));
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

int DynamicBatch::TakeDrawCalls() {
    const int n = drawCalls;
    drawCalls = 0;
    return n;
}

} // namespace vexa
