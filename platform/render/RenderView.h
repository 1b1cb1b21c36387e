#pragma once

#include "platform/core/Math.h"

#include <glm/mat4x4.hpp>

namespace vexa {

class Camera;
class Material;
class Shader;
struct RenderState;

// What every draw of one camera shares: the view, where the camera stands and looks, and the sun
// (the brightest light; without one a soft light from above and in front). Binding a material
// through it sets the shader's draw state and these as the shader's frame uniforms.
struct RenderView {
    glm::mat4 viewProj{1.0f};
    Vector3 cameraPos{0, 0, 0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
    Vector3 lightDir{0, -1, 0};
    Color lightColor{};

    // The camera's view with the default light (SetSun to change it).
    static RenderView Of(const Camera& camera);
    // The light's direction and colour × intensity.
    void SetSun(Vector3 direction, Color color, float intensity);
    // The material's shader in use with its draw state, these uniforms and the material's own;
    // false when the shader does not compile.
    bool Use(const Material& material) const;
    void SetFrameUniforms(const Shader& shader) const;
    // Blending, face culling and depth as `state` asks.
    static void ApplyState(const RenderState& state);
};

} // namespace vexa
