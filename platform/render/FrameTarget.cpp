/*
 * Carries one frame from the cameras' target to the window. The calls run in the order Begin,
 * camera drawing, Resolve, one Advance for each effect, End and Present. `current` points either
 * at the owned scene picture or at a temporary image from the pool, and much of the code here
 * keeps those two kinds of ownership apart. The multisample objects exist only while msFramebuffer
 * is not zero, which the other methods test.
 */
#include "platform/render/FrameTarget.h"

#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>

#include <string>

namespace vexa {

FrameTarget::FrameTarget() = default;

FrameTarget::~FrameTarget() {
    // The scratch image belongs to the pool, so it is given back rather than deleted; the scene
    // picture goes with its unique_ptr.
    if (held) RenderTexture::ReleaseTemporary(held);
    ReleaseMultisample();
}

void FrameTarget::Begin(int w, int h, int samples) {
    if (context != Window::ContextGeneration()) {
        // The old context took its objects with it.
        context = Window::ContextGeneration();
        scene.reset();
        msFramebuffer = msColor = msDepth = 0;
        // Zero matches no real sample count, so the comparison further down sets the buffers up
        // again for the new context.
        msSamples = 0;
        held = current = nullptr;
    }
    if (!scene || scene->Width() != w || scene->Height() != h) {
        // The kept image goes back before the flush, so that this object holds no temporary of the
        // old size while the pool is flushed.
        if (held) RenderTexture::ReleaseTemporary(held);
        held = nullptr;
        RenderTexture::FlushTemporaries();
        scene = std::make_unique<RenderTexture>(w, h, true);
    }
    if (held) {
        RenderTexture::ReleaseTemporary(held);
        held = nullptr;
    }
    // A change in count or size rebuilds both renderbuffers, since colour and depth must agree in
    // samples to form a complete framebuffer. With one sample the old buffers are deleted and none
    // are made.
    if (samples != msSamples || w != msWidth || h != msHeight || (samples > 1 && !msFramebuffer)) {
        ReleaseMultisample();
        msSamples = samples;
        msWidth = w;
        msHeight = h;
        if (samples > 1) {
            glGenFramebuffers(1, &msFramebuffer);
            glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer);
            glGenRenderbuffers(1, &msColor);
            glBindRenderbuffer(GL_RENDERBUFFER, msColor);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor);
            glGenRenderbuffers(1, &msDepth);
            glBindRenderbuffer(GL_RENDERBUFFER, msDepth);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msDepth);
            if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
                Log::Warn("renderer: no " + std::to_string(samples) + "x multisampling here; drawing without it");
                ReleaseMultisample();
                msSamples = 1;
            }
        }
    }
    current = scene.get();
    BindSceneTarget();
}

void FrameTarget::ReleaseMultisample() {
    // The names are deleted only in the context that made them, but they are zeroed in either
    // case, so a second call does nothing.
    if (msFramebuffer && context == Window::ContextGeneration() && Window::Current()) {
        glDeleteFramebuffers(1, &msFramebuffer);
        glDeleteRenderbuffers(1, &msColor);
        glDeleteRenderbuffers(1, &msDepth);
    }
    msFramebuffer = msColor = msDepth = 0;
}

void FrameTarget::BindSceneTarget() const {
    if (msFramebuffer) {
        glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer);
        glViewport(0, 0, msWidth, msHeight);
    } else {
        scene->BindAsTarget();
    }
}

void FrameTarget::Resolve() const {
    if (!msFramebuffer) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene->Framebuffer());
    // GL wants equal rectangles when it resolves samples, hence the same size on both sides. Only
    // colour is copied; the scene picture's own depth does not receive what the cameras drew.
    glBlitFramebuffer(0, 0, msWidth, msHeight, 0, 0, msWidth, msHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::Advance(RenderTexture* next) {
    // The scene picture must not enter the pool, because the unique_ptr owns it and the next frame
    // draws into it again.
    if (current != scene.get()) RenderTexture::ReleaseTemporary(current);
    current = next;
}

void FrameTarget::End() {
    // Without effects `held` stays null and Finished falls back to the scene picture.
    if (current != scene.get()) held = current;
}

// The picture goes to the window through the copy program the image effects use, one triangle
// sampling each texel at its centre, rather than glBlitFramebuffer: llvmpipe blits through its own
// blit pipeline, which it builds and compiles anew in every process (about 30 ms of the first
// frame), while the copy program's code comes from the driver's shader cache.
void FrameTarget::Present(Window& window) const {
    static const std::shared_ptr<Shader> copy = Shader::Find("Hidden/BlitCopy");
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, window.Width(), window.Height());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // The scissor test would clip the blit in the fallback below as well as the triangle.
    glDisable(GL_SCISSOR_TEST);
    if (copy && copy->Use()) {
        current->BindColor(0);
        Graphics::DrawFullScreenTriangle();
    } else {
        // Without a usable copy program the blit does the job, stretching the picture if the
        // window has another size by now.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, current->Framebuffer());
        glBlitFramebuffer(0, 0, current->Width(), current->Height(), 0, 0, window.Width(), window.Height(),
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window.SwapBuffers();
}

const RenderTexture* FrameTarget::Finished() const { return held ? held : scene.get(); }

} // namespace vexa
