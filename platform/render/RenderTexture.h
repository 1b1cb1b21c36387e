#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace vexa {

// An image on the GPU that can be drawn into: the camera's picture, the stages of full-screen
// effects. Colour is RGBA 8-bit; the scene's own picture also has a depth buffer. Needs a current
// GL context.
class RenderTexture {
public:
    RenderTexture(int width, int height, bool withDepth = false);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    // Scratch images for effects (reused between frames); give each back with ReleaseTemporary.
    static RenderTexture* GetTemporary(int width, int height);
    static void ReleaseTemporary(RenderTexture* texture);
    // Frees the scratch images that are not in use (the renderer calls it on a resize).
    static void FlushTemporaries();

    int Width() const { return width; }
    int Height() const { return height; }

    // Renderer internal.
    void BindAsTarget() const;
    // How many times it has been bound as a target: an image effect that did not draw into its
    // destination passes the picture on unchanged.
    std::uint64_t TargetBinds() const { return targetBinds; }
    void BindColor(int unit) const;
    unsigned Framebuffer() const { return framebuffer; }
    // RGBA pixels, top row first (as image files store them).
    std::vector<std::uint8_t> ReadPixels() const;

private:
    int width;
    int height;
    unsigned framebuffer = 0;
    unsigned color = 0;
    unsigned depth = 0;
    unsigned context = 0;
    mutable std::uint64_t targetBinds = 0;
};

} // namespace vexa
