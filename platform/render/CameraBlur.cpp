#include "platform/render/CameraBlur.h"

#include "platform/scene/FieldInfo.h"

#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"

#include <algorithm>

namespace vexa {

void CameraBlur::OnRenderImage(RenderTexture& source, RenderTexture& destination) {
    if (blendAmount <= 0) return; // nothing drawn: the picture goes on unchanged
    if (!*blurMaterial) *blurMaterial = Material::Create("Hidden/Blur");
    if (!*compositeMaterial) *compositeMaterial = Material::Create("Hidden/BlurComposite");
    Material& blur = **blurMaterial;

    // Halve twice (each step averages 2×2 texels through linear filtering), blur there, and blend
    // the soft picture over the sharp one.
    RenderTexture* half =
        RenderTexture::GetTemporary(std::max(source.Width() / 2, 1), std::max(source.Height() / 2, 1));
    RenderTexture* a = RenderTexture::GetTemporary(std::max(half->Width() / 2, 1), std::max(half->Height() / 2, 1));
    RenderTexture* b = RenderTexture::GetTemporary(a->Width(), a->Height());
    Graphics::Blit(source, *half);
    Graphics::Blit(*half, *a);
    for (int i = 0; i < std::max(iterations, 1); ++i) {
        blur.SetFloat("u_DirX", 1.0f + static_cast<float>(i));
        blur.SetFloat("u_DirY", 0.0f);
        Graphics::Blit(*a, *b, &blur);
        blur.SetFloat("u_DirX", 0.0f);
        blur.SetFloat("u_DirY", 1.0f + static_cast<float>(i));
        Graphics::Blit(*b, *a, &blur);
    }
    (*compositeMaterial)->SetFloat("_BlendAmount", std::min(blendAmount, 1.0f));
    Graphics::Blit(source, destination, compositeMaterial->get(), a);
    RenderTexture::ReleaseTemporary(half);
    RenderTexture::ReleaseTemporary(a);
    RenderTexture::ReleaseTemporary(b);
}

VEXA_REGISTER_COMPONENT(CameraBlur, VEXA_FIELD(blendAmount), VEXA_FIELD(iterations));

} // namespace vexa
