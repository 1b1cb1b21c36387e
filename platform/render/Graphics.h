#pragma once

namespace vexa {

class Material;
class RenderTexture;

// Full-screen drawing for camera-image effects and the sky.
class Graphics {
public:
    // Draws `source` over the whole of `destination` through the material's shader (with its
    // floats, e.g. "_bwBlend"); a plain copy without a material or shader. `second`, when given,
    // is the shader's _SecondTex. Source and destination must differ.
    static void Blit(const RenderTexture& source, RenderTexture& destination, const Material* material = nullptr,
                     const RenderTexture* second = nullptr);
    // One triangle over the whole target, with the shader and state in use now (the sky, effects).
    static void DrawFullScreenTriangle();
};

} // namespace vexa
