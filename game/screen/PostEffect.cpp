#include "game/screen/PostEffect.h"

#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/scene/FieldInfo.h"

namespace vexa {

void PostEffect::Awake() {
    // A missing shader leaves the material without one; the pass then draws what the renderer
    // draws for such a material, as a build without the effect would.
    material = std::make_shared<Material>(Shader::Find(kShaderName));
}

void PostEffect::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    if (intensity == 0.0f || !material) return; // nothing drawn: the picture goes on unchanged
    material->SetFloat(kBlendProperty, intensity);
    Graphics::Blit(source, destination, material.get());
}

VEXA_REGISTER_COMPONENT(PostEffect, VEXA_FIELD(intensity));

} // namespace vexa
