#include "platform/render/Renderer.h"

#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/render/VertexLayout.h"
#include "platform/scene/Engine.h"
#include "platform/window/Screen.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vexa {

void DrawFullScreenTriangle(); // Graphics.cpp

namespace {

// One vertex of geometry built every frame (sprites, particles, trails, user interface), in the
// mesh layout: position, normal, uv, colour.
struct DynamicVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
    float r, g, b, a;
};
static_assert(sizeof(DynamicVertex) == kVertexFloats * sizeof(float), "dynamic vertices use the mesh layout");

DynamicVertex MakeVertex(Vector3 p, Vector2 uv, Color c) {
    return {p.x, p.y, p.z, 0, 0, 0, uv.x, uv.y, c.r, c.g, c.b, c.a};
}

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// False when the box (in the object's space) lies wholly outside one side of the view: all eight
// corners beyond the same clip plane. Boxes crossing the camera plane are kept.
bool MayBeSeen(const glm::mat4& objectToClip, const Bounds& box) {
    const Vector3 lo = box.Min(), hi = box.Max();
    int outside[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 8; ++i) {
        const glm::vec4 c =
            objectToClip * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1.0f);
        outside[0] += c.x < -c.w;
        outside[1] += c.x > c.w;
        outside[2] += c.y < -c.w;
        outside[3] += c.y > c.w;
        outside[4] += c.z < -c.w;
        outside[5] += c.z > c.w;
    }
    for (int n : outside)
        if (n == 8) return false;
    return true;
}

void ApplyState(const RenderState& s) {
    if (s.blend == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        if (s.blend == BlendMode::Alpha)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    }
    if (s.cull == CullMode::Back) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    if (s.depthTest) glEnable(GL_DEPTH_TEST);
    else glDisable(GL_DEPTH_TEST);
    glDepthMask(s.depthWrite ? GL_TRUE : GL_FALSE);
}

// A soft round dot: the default particle picture.
std::shared_ptr<Texture> MakeSoftDot() {
    const int n = 32;
    std::vector<std::uint8_t> px(static_cast<std::size_t>(n * n * 4));
    for (int y = 0; y < n; ++y) {
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1,
                        dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            const float d = std::sqrt(dx * dx + dy * dy);
            const float a = std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f);
            std::uint8_t* p = &px[static_cast<std::size_t>((y * n + x) * 4)];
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
    std::unique_ptr<RenderTexture> scene;
    RenderTexture* current = nullptr; // the frame's picture after the effects so far
    RenderTexture* held = nullptr;    // scratch image kept as last frame's picture
    unsigned context = 0;
    // Multisampled target the cameras draw into, resolved into `scene` before the effects.
    GLuint msFramebuffer = 0, msColor = 0, msDepth = 0;
    int msSamples = 0, msWidth = 0, msHeight = 0;
    GLuint instanceVbo = 0;
    GLuint dynamicVao = 0, dynamicVbo = 0, dynamicIbo = 0;

    std::shared_ptr<Material> spriteMaterial, particleMaterial, trailMaterial, uiMaterial;
    std::shared_ptr<Shader> skyShader;

    // Per camera.
    glm::mat4 viewProj{1.0f};
    Vector3 cameraPos{0, 0, 0}, cameraRight{1, 0, 0}, cameraUp{0, 1, 0}, cameraForward{0, 0, 1};
    Vector3 lightDir{0, -1, 0};
    Color lightColor{};

    struct Item {
        enum class Kind { Mesh, Sprite, Particles, Trail } kind = Kind::Mesh;
        const Shader* shader = nullptr;
        const Material* material = nullptr;
        const Mesh* mesh = nullptr;
        const Component* source = nullptr;
        glm::mat4 model{1.0f};
        int queue = 2000;
        int sortingOrder = 0;
        float distance = 0;
    };
    std::vector<Item> opaque, transparent;
    std::vector<float> instanceData;
    std::vector<DynamicVertex> vertices;
    std::vector<std::uint32_t> indices;
    const Shader* pendingShader = nullptr;
    const Material* pendingMaterial = nullptr;
    const Texture* pendingTexture = nullptr;

    void EnsureGpu() {
        if (context == Window::ContextGeneration() && instanceVbo) return;
        context = Window::ContextGeneration();
        scene.reset();
        msFramebuffer = msColor = msDepth = 0;
        msSamples = 0;
        held = current = nullptr;
        glGenBuffers(1, &instanceVbo);
        glGenVertexArrays(1, &dynamicVao);
        glGenBuffers(1, &dynamicVbo);
        glGenBuffers(1, &dynamicIbo);
        glBindVertexArray(dynamicVao);
        glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo);
        SetVertexLayout();
        glBindVertexArray(0);
    }

    void EnsureMultisample(int samples, int w, int h) {
        if (samples == msSamples && w == msWidth && h == msHeight && (samples <= 1 || msFramebuffer)) return;
        ReleaseMultisample();
        msSamples = samples;
        msWidth = w;
        msHeight = h;
        if (samples <= 1) return;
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

    void ReleaseMultisample() {
        if (msFramebuffer && context == Window::ContextGeneration() && Window::Current()) {
            glDeleteFramebuffers(1, &msFramebuffer);
            glDeleteRenderbuffers(1, &msColor);
            glDeleteRenderbuffers(1, &msDepth);
        }
        msFramebuffer = msColor = msDepth = 0;
    }

    // The cameras' target: the multisampled buffer when there is one, else the scene picture.
    void BindSceneTarget() {
        if (msFramebuffer) {
            glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer);
            glViewport(0, 0, msWidth, msHeight);
        } else {
            scene->BindAsTarget();
        }
    }

    void ResolveScene() {
        if (!msFramebuffer) return;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene->Framebuffer());
        glBlitFramebuffer(0, 0, msWidth, msHeight, 0, 0, msWidth, msHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    void ReleaseGpu() {
        ReleaseMultisample();
        if (context != Window::ContextGeneration() || !Window::Current() || !instanceVbo) return;
        glDeleteBuffers(1, &instanceVbo);
        glDeleteVertexArrays(1, &dynamicVao);
        glDeleteBuffers(1, &dynamicVbo);
        glDeleteBuffers(1, &dynamicIbo);
        instanceVbo = 0;
    }

    void SetFrameUniforms(const Shader& s) {
        if (int l = s.Uniform("u_ViewProj"); l >= 0) glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(viewProj));
        if (int l = s.Uniform("u_CameraPos"); l >= 0) glUniform3f(l, cameraPos.x, cameraPos.y, cameraPos.z);
        if (int l = s.Uniform("u_LightDir"); l >= 0) glUniform3f(l, lightDir.x, lightDir.y, lightDir.z);
        if (int l = s.Uniform("u_LightColor"); l >= 0) glUniform3f(l, lightColor.r, lightColor.g, lightColor.b);
        const Color sky = RenderSettings::ambientSky, ground = RenderSettings::ambientGround;
        if (int l = s.Uniform("u_AmbientSky"); l >= 0) glUniform3f(l, sky.r, sky.g, sky.b);
        if (int l = s.Uniform("u_AmbientGround"); l >= 0) glUniform3f(l, ground.r, ground.g, ground.b);
        const Color fog = RenderSettings::fogColor;
        if (int l = s.Uniform("u_FogColor"); l >= 0) glUniform3f(l, fog.r, fog.g, fog.b);
        if (int l = s.Uniform("u_FogRange"); l >= 0) glUniform2f(l, RenderSettings::fogStart, RenderSettings::fogEnd);
    }

    // Draws the collected instances of one mesh with one material.
    void DrawInstances(const Mesh& mesh, int count, Stats& stats) {
        const int indexCount = mesh.Bind();
        if (indexCount == 0 || count == 0) return;
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(float)), instanceData.data(),
                     GL_STREAM_DRAW);
        const GLsizei stride = 20 * sizeof(float);
        for (GLuint i = 0; i < 5; ++i) {
            glEnableVertexAttribArray(4 + i);
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, stride,
                                  reinterpret_cast<const void*>(i * 4 * sizeof(float)));
            glVertexAttribDivisor(4 + i, 1);
        }
        glDrawElementsInstanced(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.instances += count;
    }

    bool UseMaterial(const Material& m) {
        if (!m.shader || !m.shader->Use()) return false;
        ApplyState(m.shader->State());
        SetFrameUniforms(*m.shader);
        m.Apply();
        return true;
    }

    void AppendInstance(const glm::mat4& model, Color c) {
        const float* m = glm::value_ptr(model);
        instanceData.insert(instanceData.end(), m, m + 16);
        instanceData.insert(instanceData.end(), {c.r, c.g, c.b, c.a});
    }

    // Dynamic geometry is gathered while consecutive items share shader, material and texture.
    void FlushDynamic(Stats& stats) {
        if (indices.empty() || !pendingMaterial) {
            vertices.clear();
            indices.clear();
            return;
        }
        if (UseMaterial(*pendingMaterial)) {
            if (pendingTexture) pendingTexture->Bind(0);
            glBindVertexArray(dynamicVao);
            glBindBuffer(GL_ARRAY_BUFFER, dynamicVbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(DynamicVertex)),
                         vertices.data(), GL_STREAM_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynamicIbo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)),
                         indices.data(), GL_STREAM_DRAW);
            // Identity object matrix and white instance colour: the vertices are final.
            glVertexAttrib4f(4, 1, 0, 0, 0);
            glVertexAttrib4f(5, 0, 1, 0, 0);
            glVertexAttrib4f(6, 0, 0, 1, 0);
            glVertexAttrib4f(7, 0, 0, 0, 1);
            glVertexAttrib4f(8, 1, 1, 1, 1);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indices.size()), GL_UNSIGNED_INT, nullptr);
            ++stats.drawCalls;
        }
        vertices.clear();
        indices.clear();
    }

    void BeginDynamic(const Material* material, const Texture* texture, Stats& stats) {
        if (material != pendingMaterial || texture != pendingTexture) FlushDynamic(stats);
        pendingMaterial = material;
        pendingTexture = texture;
    }

    void Quad(Vector3 bl, Vector3 tl, Vector3 tr, Vector3 br, Vector2 uv0, Vector2 uv1, Color c) {
        const auto base = static_cast<std::uint32_t>(vertices.size());
        vertices.push_back(MakeVertex(bl, {uv0.x, uv0.y}, c));
        vertices.push_back(MakeVertex(tl, {uv0.x, uv1.y}, c));
        vertices.push_back(MakeVertex(tr, {uv1.x, uv1.y}, c));
        vertices.push_back(MakeVertex(br, {uv1.x, uv0.y}, c));
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

Color Renderer::Capture::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
    const std::size_t i =
        (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, rgba[i + 3] / 255.0f};
}

Renderer::Renderer(Engine& e, Window& w) : engine(&e), window(&w), impl(std::make_unique<Impl>()) {
    impl->spriteMaterial = Material::Create("Vexa/Sprite");
    impl->particleMaterial = Material::Create("Vexa/Particle");
    impl->particleMaterial->mainTexture = MakeSoftDot();
    impl->trailMaterial = Material::Create("Vexa/UnlitTransparent");
    impl->uiMaterial = Material::Create("Vexa/UI");
    impl->skyShader = Shader::Find("Hidden/Sky");
}

Renderer::~Renderer() {
    if (impl->held) RenderTexture::ReleaseTemporary(impl->held);
    impl->ReleaseGpu();
}

Renderer& Renderer::Install(Engine& e, Window& w) { return e.InstallSystem<Renderer>(e, w); }

Renderer* Renderer::Find(const Engine& e) { return e.FindSystem<Renderer>(); }

void Renderer::Render() {
    if (!active) {
        ui.Clear();
        return;
    }
    Impl& d = *impl;
    d.EnsureGpu();
    stats = {};
    const int w = window->Width(), h = window->Height();
    if (!d.scene || d.scene->Width() != w || d.scene->Height() != h) {
        if (d.held) RenderTexture::ReleaseTemporary(d.held);
        d.held = nullptr;
        RenderTexture::FlushTemporaries();
        d.scene = std::make_unique<RenderTexture>(w, h, true);
    }
    if (d.held) {
        RenderTexture::ReleaseTemporary(d.held);
        d.held = nullptr;
    }
    d.EnsureMultisample(antiAliasing, w, h);
    d.current = d.scene.get();
    d.BindSceneTarget();
    glFrontFace(GL_CW); // clockwise triangles face the viewer
    glDisable(GL_SCISSOR_TEST);

    std::vector<Camera*> cameras;
    for (Camera* c : engine->GetScene().FindAll<Camera>())
        if (c->IsEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* c : cameras) RenderCamera(*c);
    d.ResolveScene();
    for (Camera* c : cameras) RunImageEffects(*c);
    DrawUi();
    if (d.current != d.scene.get()) d.held = d.current;
    if (present) Present();
    glBindVertexArray(0);
    // One check a frame: a GL error is a bug here, worth a line in the log (once, not every frame).
    if (const GLenum error = glGetError(); error != GL_NO_ERROR && !reportedGlError) {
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
    d.BindSceneTarget();
    const Transform& ct = camera.GetTransform();
    d.viewProj = camera.ViewProjection();
    d.cameraPos = ct.Position();
    d.cameraRight = ct.Right();
    d.cameraUp = ct.Up();
    d.cameraForward = ct.Forward();

    // The brightest sun lights the scene; without one, a soft light from above and in front.
    d.lightDir = glm::normalize(Vector3{0.35f, -1.0f, 0.55f});
    d.lightColor = {0.72f, 0.69f, 0.65f, 1};
    float brightest = -1;
    for (Light* l : engine->GetScene().FindAll<Light>()) {
        if (!l->IsEnabled() || l->intensity <= brightest) continue;
        brightest = l->intensity;
        d.lightDir = l->GetTransform().Forward();
        d.lightColor = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
    }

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

    // Gather.
    d.opaque.clear();
    d.transparent.clear();
    Scene& scene = engine->GetScene();
    auto visible = [&](const Component& c) {
        return c.IsEnabled() && ((camera.cullingMask >> c.Object().Layer()) & 1u) != 0;
    };
    auto distanceOf = [&](const glm::mat4& m) { return glm::dot(Vector3(m[3]) - d.cameraPos, d.cameraForward); };
    for (MeshRenderer* r : scene.FindAll<MeshRenderer>()) {
        if (!visible(*r)) continue;
        const Mesh* mesh = r->DrawnMesh();
        if (!mesh || mesh->Triangles().empty()) continue;
        const glm::mat4 model = r->GetTransform().LocalToWorldMatrix();
        if (!MayBeSeen(d.viewProj * model, mesh->GetBounds())) {
            ++stats.culled;
            continue;
        }
        for (const auto& m : r->SharedMaterials()) {
            if (!m || !m->shader) continue;
            Impl::Item item;
            item.shader = m->shader.get();
            item.material = m.get();
            item.mesh = mesh;
            item.source = r;
            item.model = model;
            item.queue = m->RenderQueue();
            item.sortingOrder = r->sortingOrder;
            item.distance = distanceOf(model);
            (item.queue < 2500 ? d.opaque : d.transparent).push_back(item);
        }
    }
    for (SpriteRenderer* r : scene.FindAll<SpriteRenderer>()) {
        if (!visible(*r) || !r->sprite || r->color.a <= 0) continue;
        const Material* m = r->SharedMaterial() ? r->SharedMaterial().get() : d.spriteMaterial.get();
        Impl::Item item;
        item.kind = Impl::Item::Kind::Sprite;
        item.material = m;
        item.shader = m->shader.get();
        item.source = r;
        item.model = r->GetTransform().LocalToWorldMatrix();
        item.queue = m->RenderQueue();
        item.sortingOrder = r->sortingOrder;
        item.distance = distanceOf(item.model);
        (item.queue < 2500 ? d.opaque : d.transparent).push_back(item);
    }
    for (ParticleSystem* p : scene.FindAll<ParticleSystem>()) {
        if (!visible(*p) || p->ParticleCount() == 0) continue;
        const Material* m = p->SharedMaterial() ? p->SharedMaterial().get() : d.particleMaterial.get();
        Impl::Item item;
        item.kind = Impl::Item::Kind::Particles;
        item.material = m;
        item.shader = m->shader.get();
        item.source = p;
        item.model = p->GetTransform().LocalToWorldMatrix();
        item.queue = std::max(m->RenderQueue(), 2500);
        item.sortingOrder = p->sortingOrder;
        item.distance = distanceOf(item.model);
        d.transparent.push_back(item);
    }
    for (TrailRenderer* t : scene.FindAll<TrailRenderer>()) {
        if (!visible(*t) || t->PositionCount() + (t->emitting ? 1 : 0) < 2) continue;
        const Material* m = t->SharedMaterial() ? t->SharedMaterial().get() : d.trailMaterial.get();
        Impl::Item item;
        item.kind = Impl::Item::Kind::Trail;
        item.material = m;
        item.shader = m->shader.get();
        item.source = t;
        item.model = t->GetTransform().LocalToWorldMatrix();
        item.queue = std::max(m->RenderQueue(), 2500);
        item.sortingOrder = t->sortingOrder;
        item.distance = distanceOf(item.model);
        d.transparent.push_back(item);
    }

    // Opaque: grouped so that each mesh + material look is one instanced call.
    std::sort(d.opaque.begin(), d.opaque.end(), [](const Impl::Item& a, const Impl::Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.shader != b.shader) return a.shader < b.shader;
        if (a.mesh != b.mesh) return a.mesh < b.mesh;
        if (a.material->mainTexture != b.material->mainTexture)
            return a.material->mainTexture < b.material->mainTexture;
        return a.material < b.material;
    });
    auto drawItem = [&](std::size_t& i, std::vector<Impl::Item>& list, bool group) {
        Impl::Item& first = list[i];
        if (first.kind != Impl::Item::Kind::Mesh) {
            DrawDynamicItem(&first);
            ++i;
            return;
        }
        d.FlushDynamic(stats);
        d.pendingMaterial = nullptr;
        d.instanceData.clear();
        std::size_t j = i;
        while (j < list.size() && list[j].kind == Impl::Item::Kind::Mesh && list[j].mesh == first.mesh &&
               list[j].shader == first.shader && list[j].material->DrawsLike(*first.material) && (group || j == i)) {
            d.AppendInstance(list[j].model, list[j].material->color);
            ++j;
        }
        if (d.UseMaterial(*first.material)) d.DrawInstances(*first.mesh, static_cast<int>(j - i), stats);
        i = j;
    };
    for (std::size_t i = 0; i < d.opaque.size();) drawItem(i, d.opaque, true);
    d.FlushDynamic(stats);
    d.pendingMaterial = nullptr;

    if (camera.clearFlags == CameraClear::Sky && d.skyShader && d.skyShader->Use()) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        const glm::mat4 inv = glm::inverse(d.viewProj);
        const Shader& s = *d.skyShader;
        glUniformMatrix4fv(s.Uniform("u_InvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
        glUniform3f(s.Uniform("u_SkyTop"), camera.skyTop.r, camera.skyTop.g, camera.skyTop.b);
        glUniform3f(s.Uniform("u_SkyHorizon"), camera.skyHorizon.r, camera.skyHorizon.g, camera.skyHorizon.b);
        glUniform3f(s.Uniform("u_SkyGround"), camera.skyGround.r, camera.skyGround.g, camera.skyGround.b);
        glUniform1f(s.Uniform("u_Orthographic"), camera.orthographic ? 1.0f : 0.0f);
        DrawFullScreenTriangle();
        glDepthFunc(GL_LESS);
        ++stats.drawCalls;
    }

    // Transparent: by queue, sorting order, then far to near.
    std::stable_sort(d.transparent.begin(), d.transparent.end(), [](const Impl::Item& a, const Impl::Item& b) {
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        return a.distance > b.distance;
    });
    for (std::size_t i = 0; i < d.transparent.size();) drawItem(i, d.transparent, false);
    d.FlushDynamic(stats);
    d.pendingMaterial = nullptr;
}

void Renderer::DrawDynamicItem(const void* itemPtr) {
    Impl& d = *impl;
    const auto& item = *static_cast<const Impl::Item*>(itemPtr);
    switch (item.kind) {
    case Impl::Item::Kind::Sprite: {
        const auto& r = static_cast<const SpriteRenderer&>(*item.source);
        const Sprite& s = *r.sprite;
        const Texture* tex = s.texture ? s.texture.get() : Texture::White().get();
        d.BeginDynamic(item.material, tex, stats);
        const Vector2 size = s.WorldSize();
        const float x0 = -s.pivot.x * size.x, y0 = -s.pivot.y * size.y;
        auto at = [&](float x, float y) { return Vector3(item.model * glm::vec4(x, y, 0, 1)); };
        const Rect uv = s.UvRect();
        Vector2 uv0 = uv.Min(), uv1 = uv.Max();
        if (r.flipX) std::swap(uv0.x, uv1.x);
        if (r.flipY) std::swap(uv0.y, uv1.y);
        d.Quad(at(x0, y0), at(x0, y0 + size.y), at(x0 + size.x, y0 + size.y), at(x0 + size.x, y0), uv0, uv1,
               Multiply(r.color, item.material->color));
        ++stats.instances;
        break;
    }
    case Impl::Item::Kind::Particles: {
        const auto& p = static_cast<const ParticleSystem&>(*item.source);
        d.BeginDynamic(item.material, item.material->mainTexture.get(), stats);
        const bool local = p.simulationSpace == ParticleSpace::Local;
        for (const Particle& q : p.Particles()) {
            const Vector3 c = local ? Vector3(item.model * glm::vec4(q.position, 1)) : q.position;
            const float half = q.size * 0.5f;
            const float a = q.rotation * kDeg2Rad;
            const Vector3 r = (d.cameraRight * std::cos(a) + d.cameraUp * std::sin(a)) * half;
            const Vector3 u = (d.cameraUp * std::cos(a) - d.cameraRight * std::sin(a)) * half;
            d.Quad(c - r - u, c - r + u, c + r + u, c + r - u, {0, 0}, {1, 1}, Multiply(q.color, item.material->color));
        }
        stats.instances += 1;
        d.FlushDynamic(stats);
        break;
    }
    case Impl::Item::Kind::Trail: {
        const auto& t = static_cast<const TrailRenderer&>(*item.source);
        d.BeginDynamic(item.material, item.material->mainTexture.get(), stats);
        std::vector<Vector3> pts;
        for (const auto& p : t.Points()) pts.push_back(p.position);
        if (t.emitting) {
            const Vector3 head = t.GetTransform().Position();
            if (pts.empty() || glm::length(head - pts.back()) > 1e-5f) pts.push_back(head);
        }
        const double now = engine->Clock().time;
        const std::size_t n = pts.size();
        const auto base = static_cast<std::uint32_t>(d.vertices.size());
        for (std::size_t i = 0; i < n; ++i) {
            const Vector3 prev = pts[i > 0 ? i - 1 : i], next = pts[i + 1 < n ? i + 1 : i];
            Vector3 tangent = next - prev;
            if (glm::length(tangent) < 1e-6f) tangent = d.cameraRight;
            Vector3 side = glm::cross(tangent, pts[i] - d.cameraPos);
            side = glm::length(side) > 1e-8f ? glm::normalize(side) : d.cameraUp;
            // 0 at the object, 1 at the oldest point.
            float f = 0;
            if (i < t.Points().size() && t.time > 0)
                f = std::clamp(static_cast<float>((now - t.Points()[i].time) / t.time), 0.0f, 1.0f);
            const float width = t.startWidth + (t.endWidth - t.startWidth) * f;
            const Color c = Multiply(Lerp(t.startColor, t.endColor, f), item.material->color);
            const float v = n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 0.0f;
            d.vertices.push_back(MakeVertex(pts[i] - side * (width * 0.5f), {v, 0}, c));
            d.vertices.push_back(MakeVertex(pts[i] + side * (width * 0.5f), {v, 1}, c));
            if (i + 1 < n) {
                const auto k = base + static_cast<std::uint32_t>(i * 2);
                d.indices.insert(d.indices.end(), {k, k + 1, k + 3, k, k + 3, k + 2});
            }
        }
        stats.instances += 1;
        d.FlushDynamic(stats);
        break;
    }
    case Impl::Item::Kind::Mesh: break;
    }
}

void Renderer::RunImageEffects(Camera& camera) {
    Impl& d = *impl;
    SceneObject& object = camera.Object();
    const std::size_t count = object.Components().size();
    for (std::size_t i = 0; i < count && i < object.Components().size(); ++i) {
        Component* c = object.Components()[i].get();
        if (!c->WantsRenderImage() || !c->IsActiveAndEnabled()) continue;
        RenderTexture* dst = RenderTexture::GetTemporary(d.current->Width(), d.current->Height());
        c->OnRenderImage(*d.current, *dst);
        if (!c->WantsRenderImage()) { // the empty default: nothing was drawn
            RenderTexture::ReleaseTemporary(dst);
            continue;
        }
        if (d.current != d.scene.get()) RenderTexture::ReleaseTemporary(d.current);
        d.current = dst;
    }
}

void Renderer::DrawUi() {
    Impl& d = *impl;
    stats.uiQuads = static_cast<int>(ui.QuadCount());
    if (ui.Entries().empty()) return;
    d.current->BindAsTarget();
    const float w = static_cast<float>(d.current->Width()), h = static_cast<float>(d.current->Height());
    d.viewProj = glm::orthoLH_NO(0.0f, w, 0.0f, h, -1.0f, 1.0f);
    int clip = -2;
    for (const auto& e : ui.Entries()) {
        const Texture* tex = e.quad.texture ? e.quad.texture : Texture::White().get();
        if (e.clip != clip) {
            d.FlushDynamic(stats);
            clip = e.clip;
            if (clip < 0) {
                glDisable(GL_SCISSOR_TEST);
            } else {
                const Rect& r = ui.Clips()[static_cast<std::size_t>(clip)];
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(std::floor(r.x)), static_cast<GLint>(std::floor(r.y)),
                          static_cast<GLsizei>(std::ceil(r.width)), static_cast<GLsizei>(std::ceil(r.height)));
            }
        }
        d.BeginDynamic(d.uiMaterial.get(), tex, stats);
        const auto& q = e.quad;
        d.Quad({q.corners[0], 0}, {q.corners[1], 0}, {q.corners[2], 0}, {q.corners[3], 0}, q.uv.Min(), q.uv.Max(),
               q.color);
    }
    d.FlushDynamic(stats);
    d.pendingMaterial = nullptr;
    glDisable(GL_SCISSOR_TEST);
    ui.Clear();
}

void Renderer::Present() {
    Impl& d = *impl;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, d.current->Framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, d.current->Width(), d.current->Height(), 0, 0, window->Width(), window->Height(),
                      GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    window->SwapBuffers();
}

void Renderer::WaitForGpu() const { glFinish(); }

Renderer::Capture Renderer::CaptureFrame() const {
    Capture c;
    const RenderTexture* image = impl->held ? impl->held : impl->scene.get();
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
    if (!stbi_write_png(path.string().c_str(), image.width, image.height, 4, image.rgba.data(), image.width * 4)) {
        Log::Error("screenshot: cannot write \"" + path.string() + "\"");
        return false;
    }
    return true;
}

bool Renderer::SaveScreenshot(const std::filesystem::path& path) const { return SavePng(CaptureFrame(), path); }

} // namespace vexa
