/*
 * Draws full-screen passes with a single triangle that takes no vertex data, so its corners have
 * to come from the vertex shader. Blit sets up target, state, program and textures in that order
 * and then draws. It leaves depth testing, blending, culling and scissoring off for whoever draws
 * next.
 */
#include "platform/render/Graphics.h"

#include "platform/core/Assert.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>

namespace vexa {

void Graphics::DrawFullScreenTriangle() {
    static GLuint vao = 0;
    static unsigned context = 0;
    if (context != Window::ContextGeneration()) {
        vao = 0;
        context = Window::ContextGeneration();
    }
    // The core profile refuses to draw without a vertex array bound, even an empty one.
    if (!vao) glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
}

void Graphics::Blit(const RenderTexture& source, RenderTexture& destination, const Material* material,
                    const RenderTexture* second) {
    if (!VEXA_ASSERT(&source != &destination, "Blit needs a destination other than its source")) return;
    static const std::shared_ptr<Shader> copy = Shader::Find("Hidden/BlitCopy");
    const Shader* shader = material && material->shader ? material->shader.get() : copy.get();
    destination.BindAsTarget();
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    // If the material's shader cannot be used, `shader` switches to the plain copy, and the check
    // below then skips the material's properties, which were meant for the other program.
    if (!shader->Use() && !(shader = copy.get(), shader->Use())) return;
    if (material && material->shader.get() == shader) material->Apply();
    if (int loc = shader->Uniform("u_TexelSize"); loc >= 0)
        glUniform2f(loc, 1.0f / static_cast<float>(source.Width()), 1.0f / static_cast<float>(source.Height()));
    if (second) second->BindColor(1);
    // Bound after Apply, which puts the material's main texture on unit 0; the source has to
    // replace it.
    source.BindColor(0);
    DrawFullScreenTriangle();
}

} // namespace vexa
