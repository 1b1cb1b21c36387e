/*
 * Collects what the draws of one camera share and hands it to OpenGL. Of fills a view from the
 * camera, SetSun may then replace its light, and Use binds a material through it. The program is
 * made current first, because uniform writes go to the program in use; the draw state, the frame
 * uniforms and the material's own values follow.
 */
#include "platform/render/RenderView.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/scene/SceneObject.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace vexa {

RenderView RenderView::Of(const Camera& camera) {
    RenderView view;
    const Transform& t = camera.GetTransform();
    view.viewProj = camera.ViewProjection();
    view.cameraPos = t.Position();
    view.cameraRight = t.Right();
    view.cameraUp = t.Up();
    view.cameraForward = t.Forward();
    // Normalised here for the default light only; SetSun stores its direction as given.
    view.lightDir = glm::normalize(Vector3{0.35f, -1.0f, 0.55f});
    view.lightColor = {0.72f, 0.69f, 0.65f, 1};
    return view;
}

void RenderView::SetSun(Vector3 direction, Color color, float intensity) {
    lightDir = direction;
    // Nothing is clamped: a channel of 0.8 at intensity 2 becomes 1.6.
    lightColor = {color.r * intensity, color.g * intensity, color.b * intensity, 1};
}

void RenderView::ApplyState(const RenderState& s) {
    if (s.blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that blending does not thin the picture's own alpha: 0.5
        // drawn over 1 gives 0.5 + 1 × 0.5 = 1. The additive case leaves the stored alpha as it
        // was.
        if (s.blend == BlendMode::Alpha)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    if (s.cull == CullMode::Back) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    if (s.depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    // The mask also governs glClear, so it must be on again before a depth clear.
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
}

void RenderView::SetFrameUniforms(const Shader& s) const {
    // A location of -1 is skipped, so a shader declares only the uniforms it needs.
    if (int l = s.Uniform("u_ViewProj"); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(viewProj));
    if (int l = s.Uniform("u_CameraPos"); l >= 0) glUniform3f(l, cameraPos.x, cameraPos.y, cameraPos.z);
    if (int l = s.Uniform("u_LightDir"); l >= 0) glUniform3f(l, lightDir.x, lightDir.y, lightDir.z);
    if (int l = s.Uniform("u_LightColor"); l >= 0) glUniform3f(l, lightColor.r, lightColor.g, lightColor.b);
    const Color sky = RenderSettings::ambientSky, ground = RenderSettings::ambientGround;
    if (int l = s.Uniform("u_AmbientSky"); l >= 0) glUniform3f(l, sky.r, sky.g, sky.b);
    if (int l = s.Uniform("u_AmbientGround"); l >= 0) glUniform3f(l, ground.r, ground.g, ground.b);
    const Color fog = RenderSettings::fogColor;
    if (int l = s.Uniform("u_FogColor"); l >= 0) glUniform3f(l, fog.r, fog.g, fog.b);
    if (int l = s.Uniform("u_FogRange"); l >= 0) glUniform2f(l, RenderSettings::fogStart, RenderSettings::fogEnd);
}

bool RenderView::Use(const Material& m) const {
    // A missing or failed shader returns before draw state and uniforms are touched; the caller
    // must then skip the draw.
    if (!m.shader || !m.shader->Use()) return false;
    ApplyState(m.shader->State());
    SetFrameUniforms(*m.shader);
    m.Apply();
    return true;
}

} // namespace vexa
