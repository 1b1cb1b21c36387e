#include "platform/render/FrameTarget.h"

#include "platform/core/Log.h"
#include "platform/render/RenderTexture.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>

#include <string>

namespace vexa {

FrameTarget::FrameTarget() = default;

FrameTarget::~FrameTarget() {
    if (held) RenderTexture::ReleaseTemporary(held);
    ReleaseMultisample();
}

void FrameTarget::Begin(int w, int h, int samples) {
    if (context != Window::ContextGeneration()) {
        // The old context took its objects with it.
        context = Window::ContextGeneration();
        scene.reset();
        msFramebuffer = msColor = msDepth = 0;
        msSamples = 0;
        held = current = nullptr;
    }
    if (!scene || scene->Width() != w || scene->Height() != h) {
        if (held) RenderTexture::ReleaseTemporary(held);
        held = nullptr;
        RenderTexture::FlushTemporaries();
        scene = std::make_unique<RenderTexture>(w, h, true);
    }
    if (held) {
        RenderTexture::ReleaseTemporary(held);
        held = nullptr;
    }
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
    glBlitFramebuffer(0, 0, msWidth, msHeight, 0, 0, msWidth, msHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::Advance(RenderTexture* next) {
    if (current != scene.get()) RenderTexture::ReleaseTemporary(current);
    current = next;
}

void FrameTarget::End() {
    if (current != scene.get()) held = current;
}

void FrameTarget::Present(Window& window) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, current->Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, current->Width(), current->Height(), 0, 0, window.Width(), window.Height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window.SwapBuffers();
}

const RenderTexture* FrameTarget::Finished() const { return held ? held : scene.get(); }

} // namespace vexa
