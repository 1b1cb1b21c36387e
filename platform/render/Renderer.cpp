/*
 * Draws a frame on one set of shared state, Impl: the pictures, the dynamic batch and the view of
 * the camera at hand. RenderCamera sets the view before items are gathered; DrawItems sends meshes
 * as instances and passes the rest to DrawDynamic, which fills the batch. Batched geometry may
 * still be waiting, so it is ended or flushed before a mesh draw, a scissor change and the end of
 * a list, which keeps order and clipping right. Effects start once all cameras are drawn and the
 * picture is resolved, and the interface goes over their result.
 */
#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/DynamicBatch.h"
#include "platform/render/DynamicGeometry.h"
#include "platform/render/FrameTarget.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderView.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

namespace vexa {

namespace {

// A soft round dot: the default particle picture.
std::shared_ptr<Texture> MakeSoftDot() {
    const int n = 32;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            // Texel centres mapped to -1..1, so the dot is symmetric: x = 0 gives 0.5 / 32 × 2 - 1
            // = -0.96875 and x = 31 gives +0.96875.
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                        dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            // Full out to a distance of 0.6, nothing from 1 on, so the corners stay clear. Between
            // them the smoothstep below rounds the ramp: at 0.8, a is 0.5 and the alpha about half
            // of 255.
            const float a = std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f);
            std::uint8_t* p = &px[static_cast<std::size_t>((y * n + x) * 4)];
            // White throughout, so only the alpha shapes the dot and a tint keeps its exact
            // colour.
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(a * a * (3 - 2 * a) * 255.0f);
        }
    }
    auto t = Texture::FromRgba(n, n, std::move(px));
    t->name = "SoftDot";
    return t;
}

} // namespace

struct Renderer::Impl {
    FrameTarget target;
    DynamicBatch batch;
    // The view of the camera being drawn (kept after the last one: the interface draws with it,
    // its projection replaced by the screen's).
    RenderView view;
    std::shared_ptr<Material> spriteMaterial, particleMaterial, trailMaterial, uiMaterial;
    std::shared_ptr<Shader> skyShader;

    // Objects' matrices and colours of one instanced draw.
    unsigned context = 0;
    GLuint instanceVbo = 0;
    std::vector<float> instanceData;

    // A buffer name means something only in the context that made it. After a context change the
    // old name is overwritten, not deleted, since in the new context it could belong to another
    // buffer.
    void PrepareGpu() {
        batch.Prepare();
        if (context == Window::ContextGeneration() && instanceVbo) return;
        context = Window::ContextGeneration();
        glGenBuffers(1, &instanceVbo);
    }

    void ReleaseGpu() {
        // Deletes only while the context that made the buffer is still the current generation and
        // a window is there; otherwise the name is simply dropped.
        if (context != Window::ContextGeneration() || !Window::Current() || !instanceVbo) return;
        glDeleteBuffers(1, &instanceVbo);
        instanceVbo = 0;
    }

    // Adds 20 floats per object: the matrix column by column, then the colour. DrawInstances
    // relies on exactly this layout.
    void AppendInstance(const glm::mat4& model, Color c) {
        const float* m = glm::value_ptr(model);
        instanceData.insert(instanceData.end(), m, m + 16);
        instanceData.insert(instanceData.end(), {c.r, c.g, c.b, c.a});
    }

    // Draws the collected instances of one mesh with the material in use.
    void DrawInstances(const Mesh& mesh, int count, Stats& counts) {
        // Must come before the attribute calls below, which are recorded in whichever vertex array
        // is bound at that moment.
        const int indexCount = mesh.Bind();
        if (indexCount == 0 || count == 0) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        // New storage for each draw: draws already submitted keep reading the data they were
        // given.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), instanceData.data(),
                     GL_STREAM_DRAW);
        const GLsizei stride = 20 * sizeof(float);
        // A matrix attribute takes one location per column, so locations 4 to 7 hold the matrix
        // and 8 the colour. With a stride of 80 bytes, i = 4 starts at byte 64, right after the 16
        // matrix floats.
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(4 + i);
            // GL takes the offset into the bound buffer as a pointer.
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>( // NOLINT(performance-no-int-to-ptr)
                                      std::size_t{i} * 4 * sizeof(float)));
            // Advances once per instance instead of once per vertex, so all vertices of an object
            // share its matrix and colour.
            glVertexAttribDivisor(4 + i, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++counts.drawCalls;
        counts.instances += count;
    }
};

Color Renderer::Capture::At(int x, int y) const {
    // Outside the picture the answer is transparent black; an empty capture, with width and height
    // 0, answers this for each position.
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    // Rows are stored from the top while y counts from the bottom: in a picture 100 high, y = 0
    // reads row 99 and y = 99 reads row 0.
    const std::size_t i =
        (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    auto channel = [&](std::size_t k) { return static_cast<float>(rgba[i + k]) / 255.0f; };
    return {channel(0), channel(1), channel(2), channel(3)};
}

Renderer::Renderer(Engine& e, Window& w)
    : engine(&e), window(&w), queue(&RenderQueue::Install(e)), impl(std::make_unique<Impl>()) {
    impl->spriteMaterial = Material::Create("Vexa/Sprite");
    impl->particleMaterial = Material::Create("Vexa/Particle");
    impl->particleMaterial->mainTexture = MakeSoftDot();
    impl->trailMaterial = Material::Create("Vexa/UnlitTransparent");
    impl->uiMaterial = Material::Create("Vexa/UI");
    // Find may return null; DrawSky then leaves the sky out.
    impl->skyShader = Shader::Find("Hidden/Sky");
}

Renderer::~Renderer() { impl->ReleaseGpu(); }

Renderer& Renderer::Install(Engine& e, Window& w) { return e.InstallSystem<Renderer>(e, w); }

Renderer* Renderer::Find(const Engine& e) { return e.FindSystem<Renderer>(); }

void Renderer::Render() {
    if (!active) {
        // The quads must go even when nothing is drawn, or they would appear together with those
        // of the next frame that is.
        ui.Clear();
        return;
    }
    Impl& d = *impl;
    // A context's first frame is where the GL driver compiles what the frame draws with: its time
    // goes to the log once.
    const bool firstInContext = timedContext != Window::ContextGeneration();
    const auto renderStart = std::chrono::steady_clock::now();
    // Comes before anything is drawn, as the batch and the instance buffer must exist in the
    // current context.
    d.PrepareGpu();
    stats = {};
    d.target.Begin(window->Width(), window->Height(), antiAliasing);
    glFrontFace(GL_CW); // clockwise triangles face the viewer
    // The scissor limits glClear as well as draws, so one left on would leave parts of the picture
    // uncleared.
    glDisable(GL_SCISSOR_TEST);

    const std::vector<Camera*>& cameras = queue->Cameras();
    // Clearing is otherwise done by each camera, so without one it happens here and the interface
    // gets a black background.
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras) RenderCamera(*c);
    d.target.Resolve();
    // A separate loop, so the effects of the first camera run only after the last camera has drawn
    // and the picture is resolved.
    for (Camera* c : cameras) RunImageEffects(*c);
    DrawUi();
    d.target.End();
    // Taken after DrawUi so that the interface's draw calls are counted too.
    stats.drawCalls += d.batch.TakeDrawCalls();
    if (present) d.target.Present(*window);
    glBindVertexArray(0);
    // Presenting lies inside the measured time. Remembering the generation keeps later frames in
    // this context from logging again, while a new context is timed afresh.
    if (firstInContext) {
        timedContext = Window::ContextGeneration();
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - renderStart).count();
        char line[96];
        std::snprintf(line, sizeof line, "renderer: first frame drawn%s in %.1f ms", present ? " and presented" : "",
                      ms);
        Log::Info(line);
    }
    // One check a frame: a GL error is a bug here, worth a line in the log (once, not every frame).
    if (const GLenum error = glGetError(); error != GL_NO_ERROR && !reportedGlError) {
        // Stays set, so one error is logged per renderer; glGetError above still runs each frame
        // and clears the error it reads.
        reportedGlError = true;
        Log::Error("renderer: OpenGL error 0x" + [error] {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%04x", error);
            return std::string(hex);
        }() + " during a frame");
    }
}

void Renderer::RenderCamera(Camera& camera) {
    Impl& d = *impl;
    d.target.BindSceneTarget();
    d.view = RenderView::Of(camera);
    // With no sun in the queue, the default light set by Of stays.
    if (const Light* sun = queue->Sun()) d.view.SetSun(sun->GetTransform().Forward(), sun->color, sun->intensity);

    // An earlier draw may have left depth writes off (DrawSky does), and the depth clears below
    // would then do nothing.
    glDepthMask(GL_TRUE);
    switch (camera.clearFlags) {
    case CameraClear::Sky: // drawn after the opaque things, only where they left the far plane
        glClear(GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::SolidColor:
        glClearColor(camera.backgroundColor.r, camera.backgroundColor.g, camera.backgroundColor.b, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    case CameraClear::DepthOnly: glClear(GL_DEPTH_BUFFER_BIT); break;
    case CameraClear::Nothing: break;
    }

    // Plain pointers, valid because Impl holds the materials for as long as the renderer lives.
    const RenderQueue::Defaults defaults{d.spriteMaterial.get(), d.particleMaterial.get(), d.trailMaterial.get()};
    // The view must be complete by now, since gathering reads it. The culled count adds up over
    // all cameras.
    stats.culled += queue->Gather(camera, d.view, defaults);
    DrawItems(queue->Opaque(), true);
    // After the opaque items, so covered pixels cost no sky shading, and before the transparent
    // ones, which must blend over the sky.
    if (camera.clearFlags == CameraClear::Sky) DrawSky(camera);
    DrawItems(queue->Transparent(), false);
}

// Meshes in runs of the same mesh and look as one instanced call each (`group`; one by one when
// not, as transparent things must be), the rest through the dynamic batch.
void Renderer::DrawItems(const std::vector<RenderItem>& list, bool group) {
    Impl& d = *impl;
    for (std::size_t i = 0; i < list.size();) {
        const RenderItem& first = list[i];
        if (first.kind != RenderItem::Kind::Mesh) {
            DrawDynamic(first);
            ++i;
            continue;
        }
        // Sprites and other geometry still waiting in the batch come earlier in the list, so they
        // are drawn before this mesh.
        d.batch.End(d.view);
        d.instanceData.clear();
        std::size_t j = i;
        // Only neighbours join, so the list must arrive sorted for long runs. Meshes A, A, B, A
        // make three draws of 2, 1 and 1 objects when grouping; without it, j == i stops each run
        // at one object and they make four.
        while (j < list.size() && list[j].kind == RenderItem::Kind::Mesh && list[j].mesh == first.mesh &&
               list[j].shader == first.shader && list[j].material->DrawsLike(*first.material) && (group || j == i)) {
            // The colour comes from each item's own material; the run's other material values come
            // from the first item's.
            d.AppendInstance(list[j].model, list[j].material->color);
            ++j;
        }
        // When the shader cannot be used the whole run is skipped, and i still moves past it.
        if (d.view.Use(*first.material)) d.DrawInstances(*first.mesh, static_cast<int>(j - i), stats);
        i = j;
    }
    // Sends what is left while this camera's view is still in place.
    d.batch.End(d.view);
}

// Adds one item's geometry to the batch. Sprites are left waiting, so neighbours with the same
// material and texture can share a draw; particles and trails are flushed at once. The casts rely
// on kind matching the real type of source.
void Renderer::DrawDynamic(const RenderItem& item) {
    Impl& d = *impl;
    switch (item.kind) {
    case RenderItem::Kind::Sprite: {
        const auto& r = static_cast<const SpriteRenderer&>(*item.source);
        // A sprite without a texture draws with plain white, which leaves its colour unchanged.
        const Texture* tex = r.sprite->texture ? r.sprite->texture.get() : Texture::White().get();
        d.batch.Begin(item.material, tex, d.view);
        DynamicGeometry::Sprite(d.batch, r, item.model, item.material->color);
        ++stats.instances;
        break;
    }
    case RenderItem::Kind::Particles:
        d.batch.Begin(item.material, item.material->mainTexture.get(), d.view);
        DynamicGeometry::Particles(d.batch, static_cast<const ParticleSystem&>(*item.source), item.model,
                                   item.material->color, d.view);
        stats.instances += 1;
        d.batch.Flush(d.view);
        break;
    case RenderItem::Kind::Trail:
        d.batch.Begin(item.material, item.material->mainTexture.get(), d.view);
        DynamicGeometry::Trail(d.batch, static_cast<const TrailRenderer&>(*item.source), item.material->color, d.view,
                               engine->Clock().time);
        stats.instances += 1;
        d.batch.Flush(d.view);
        break;
    // DrawItems handles meshes itself and does not send them here.
    case RenderItem::Kind::Mesh: break;
    }
}

// The sky gradient where the opaque things left the far plane.
void Renderer::DrawSky(const Camera& camera) {
    Impl& d = *impl;
    if (!d.skyShader || !d.skyShader->Use()) return;
    glEnable(GL_DEPTH_TEST);
    // The depth buffer was cleared to 1, the far plane. A sky drawn at that same depth would fail
    // GL_LESS, but passes here where nothing nearer was written.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Takes clip-space positions back to the world, so the full-screen triangle needs no geometry
    // of its own.
    const glm::mat4 inv = glm::inverse(d.view.viewProj);
    const Shader& s = *d.skyShader;
    // Locations go unchecked here because GL ignores a uniform write to -1.
    glUniformMatrix4fv(s.Uniform("u_InvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(s.Uniform("u_SkyTop"), camera.skyTop.r, camera.skyTop.g, camera.skyTop.b);
    glUniform3f(s.Uniform("u_SkyHorizon"), camera.skyHorizon.r, camera.skyHorizon.g, camera.skyHorizon.b);
    glUniform3f(s.Uniform("u_SkyGround"), camera.skyGround.r, camera.skyGround.g, camera.skyGround.b);
    glUniform1f(s.Uniform("u_Orthographic"), camera.orthographic ? 1.0f : 0.0f);
    Graphics::DrawFullScreenTriangle();
    // ApplyState sets blending, culling and the depth switches for the next material but not the
    // comparison, so that is put back by hand.
    glDepthFunc(GL_LESS);
    ++stats.drawCalls;
}

void Renderer::RunImageEffects(Camera& camera) {
    FrameTarget& target = impl->target;
    SceneObject& object = camera.Object();
    const std::size_t count = object.Components().size();
    // The count is fixed beforehand, so components added by an effect wait for the next frame; the
    // second test stops the loop if some were removed. The list is read anew each time because
    // such changes can move its storage.
    for (std::size_t i = 0; i < count && i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        if (!c->WantsRenderImage() || !c->IsActiveAndEnabled()) continue;
        RenderTexture* dst = RenderTexture::GetTemporary(target.Current().Width(), target.Current().Height());
        // Scratch images are reused and their count runs on, so it is compared with its value
        // before the effect, not with zero.
        const std::uint64_t binds = dst->TargetBinds();
        c->OnRenderImage(target.Current(), *dst);
        // The empty default, or an effect with nothing to do this frame: the picture goes on as it
        // is, without a copy.
        if (!c->WantsRenderImage() || dst->TargetBinds() == binds) {
            RenderTexture::ReleaseTemporary(dst);
            continue;
        }
        // The effect's output becomes the current picture, which the next effect reads. It is not
        // released here, unlike the unused one above.
        target.Advance(dst);
    }
}

void Renderer::DrawUi() {
    Impl& d = *impl;
    // Counted before the batch is cleared at the end.
    stats.uiQuads = static_cast<int>(ui.QuadCount());
    if (ui.Entries().empty()) return;
    RenderTexture& picture = d.target.Current();
    // The interface goes straight onto the picture the effects left, so they do not alter it.
    picture.BindAsTarget();
    const float w = static_cast<float>(picture.Width()), h = static_cast<float>(picture.Height());
    // Quad corners are in pixels from the bottom left: in a picture 800 wide, x = 0 maps to -1,
    // 400 to 0 and 800 to 1. The next camera replaces the whole view, so nothing needs restoring.
    d.view.viewProj = glm::orthoLH_NO(0.0f, w, 0.0f, h, -1.0f, 1.0f);
    // Differs from -1 and from each valid index, so the first entry sets the scissor.
    int clip = -2;
    for (const auto& e : ui.Entries()) {
        const Texture* tex = e.quad.texture ? e.quad.texture : Texture::White().get();
        if (e.clip != clip) {
            // Waiting quads belong to the old clip and must be drawn before the scissor changes.
            d.batch.Flush(d.view);
            clip = e.clip;
            if (clip < 0) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                // Clip rectangles count from the bottom left like the quads, which is also what
                // glScissor expects, so no flip is needed.
                const Rect& r = ui.Clips()[static_cast<std::size_t>(clip)];
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                          static_cast<GLsizei>(std::ceil(r.width)), static_cast<GLsizei>(std::ceil(r.height)));
            }
        }
        d.batch.Begin(d.uiMaterial.get(), tex, d.view);
        const auto& q = e.quad;
        d.batch.Quad({q.corners[0], 0}, {q.corners[1], 0}, {q.corners[2], 0}, {q.corners[3], 0}, q.uv.Min(), q.uv.Max(),
                     q.color);
    }
    d.batch.End(d.view);
    // Turned off only after End, because the last quads still need their clip.
    glDisable(GL_SCISSOR_TEST);
    ui.Clear();
}

void Renderer::WaitForGpu() const { glFinish(); }

Renderer::Capture Renderer::CaptureFrame() const {
    Capture c;
    const RenderTexture* image = impl->target.Finished();
    // Before any frame is finished the capture stays empty, which SavePng reports as an error.
    if (!image) return c;
    c.width = image->Width();
    c.height = image->Height();
    c.rgba = image->ReadPixels();
    return c;
}

bool Renderer::SavePng(const Capture& image, const std::filesystem::path& path) {
    if (image.width <= 0 || image.height <= 0) {
        Log::Error("screenshot \"" + path.string() + "\": no frame has been rendered");
        return false;
    }
    // Rows go unfiltered: the game's pictures are mostly flat colour, which compresses as well
    // without the per-row filter search (about half of the writer's time, same pixels).
    stbi_write_force_png_filter = 0;
    // The last argument is the row length in bytes, 4 per pixel with no padding. The writer
    // returns 0 on failure.
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error("screenshot: cannot write \"" + path.string() + "\"");
        return false;
    }
    return true;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) const { return SavePng(CaptureFrame(), path); }

} // namespace vexa
