#pragma once

#include "platform/scene/Component.h"

#include <memory>

namespace vexa {

class Material;

// Sits on a camera and turns its finished picture toward black and white by `intensity`
// (0 = off, 1 = fully grey) in one full-screen pass.
class PostEffect final : public Behaviour {
public:
    static constexpr const char* kShaderName = "Hidden/PostEffectShader";
    static constexpr const char* kBlendProperty = "_bwBlend";

    // Blend toward black and white; read every frame, so an animation may drive it. At exactly 0
    // the picture is passed through without the shader.
    float intensity = 0;

    void Awake() override;
    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

    // The pass's material (made when the component is created).
    const Material* EffectMaterial() const { return material.get(); }

private:
    std::shared_ptr<Material> material;
};

} // namespace vexa
