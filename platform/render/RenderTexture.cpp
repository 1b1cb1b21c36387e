/*
 * Wraps an OpenGL framebuffer with a colour texture that can be drawn into, sampled and read back,
 * and keeps a pool of temporary ones for reuse. GetTemporary hands out a pool entry of the exact
 * size or makes one, ReleaseTemporary marks it free again, and FlushTemporaries destroys the free
 * ones. Each object remembers the context generation it was made in, because its GL names mean
 * nothing in another context.
 */
#include "platform/render/RenderTexture.h"

#include "platform/core/Assert.h"
#include "platform/core/Log.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>

#include <algorithm>

namespace vexa {
namespace {
// The pool owns the texture through a pointer, so addresses handed out stay valid when the vector
// grows or moves its entries.
struct Temporary {
    std::unique_ptr<RenderTexture> texture;
    bool inUse;
};
std::vector<Temporary>& Pool() {
    static std::vector<Temporary> pool;
    return pool;
}
} // namespace

// Sizes below 1 are raised to 1. The new framebuffer and colour texture are left bound, so a
// caller that was drawing elsewhere must bind its target again.
RenderTexture::RenderTexture(int w, int h, bool withDepth) : width(std::max(w, 1)), height(std::max(h, 1)) {
    context = Window::ContextGeneration();
    glGenTextures(1, &color);
    glBindTexture(GL_TEXTURE_2D, color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, and with level 0 alone the texture would be
    // incomplete for sampling.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
    if (withDepth) {
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    }
    // An incomplete framebuffer is logged, but the object is still constructed.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render texture " + std::to_string(width) + "x" + std::to_string(height) + " is incomplete");
}

RenderTexture::~RenderTexture() {
    // After a context change the same numbers could name objects of the new context, so deleting
    // them would destroy something else.
    if (context != Window::ContextGeneration() || !Window::Current()) return;
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &color);
    if (depth) glDeleteRenderbuffers(1, &depth);
}

RenderTexture* RenderTexture::GetTemporary(int w, int h) {
    auto& pool = Pool();
    // Entries of an earlier context go whether in use or not, so a pointer from GetTemporary must
    // not be kept across a context change.
    std::erase_if(pool, [](const Temporary& t) { return t.texture->context != Window::ContextGeneration(); });
    for (auto& t : pool) {
        if (!t.inUse && t.texture->width == w && t.texture->height == h) {
            t.inUse = true;
            return t.texture.get();
        }
    }
    // Temporaries have no depth buffer, which is why the search above compares size alone.
    pool.push_back({std::make_unique<RenderTexture>(w, h, false), true});
    return pool.back().texture.get();
}

void RenderTexture::ReleaseTemporary(RenderTexture* texture) {
    for (auto& t : Pool()) {
        if (t.texture.get() == texture) {
            t.inUse = false;
            return;
        }
    }
    // Null matches no entry and is let through; any other unknown pointer trips the assertion.
    VEXA_ASSERT(texture == nullptr, "ReleaseTemporary of a texture GetTemporary did not give");
}

void RenderTexture::FlushTemporaries() {
    std::erase_if(Pool(), [](const Temporary& t) { return !t.inUse; });
}

void RenderTexture::BindAsTarget() const {
    // Counts binds made here; the constructor and ReadPixels bind the framebuffer without
    // counting.
    ++targetBinds;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, width, height);
}

void RenderTexture::BindColor(int unit) const {
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, color);
}

std::vector<std::uint8_t> RenderTexture::ReadPixels() const {
    std::vector<std::uint8_t> bottomUp(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
    glFinish();
    // Rows must be packed without gaps to fit `bottomUp`. An alignment of 8 left by other code
    // would pad rows of odd width.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<std::uint8_t> topDown(bottomUp.size());
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    // OpenGL returns the bottom row first, so the rows are mirrored: with height 3, row 0 goes to
    // 2, 1 stays and 2 goes to 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(bottomUp.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                    topDown.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    return topDown;
}

} // namespace vexa
