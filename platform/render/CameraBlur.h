#pragma once

#include "platform/core/Transient.h"
#include "platform/scene/Component.h"

#include <memory>

namespace vexa {

class Material;

// The full-screen blur behind menu panels, on the camera's object. Switch it on and off with the
// component's enabled flag; blendAmount goes from 0 (sharp picture) to 1 (fully blurred). The user
// interface is drawn after it, so panels stay sharp.
class CameraBlur final : public Component {
public:
    float blendAmount = 0;
    int iterations = 2; // blur passes at quarter size; more is softer

    void OnRenderImage(RenderTexture& source, RenderTexture& destination) override;

private:
    Transient<std::shared_ptr<Material>> blurMaterial;
    Transient<std::shared_ptr<Material>> compositeMaterial;
};

} // namespace vexa
