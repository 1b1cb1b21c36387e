// Rendering one frame of a small level-like scene offscreen at 540×960: the whole GPU work of a
// frame (waited for), with the number of draw calls it took, with and without anti-aliasing and
// with the menu blur on, and against a yardstick where no two meshes share a draw call. The label
// names the GL renderer.
#include "platform/render/Camera.h"
#include "platform/render/CameraBlur.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/window/Window.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace vexa {
namespace {

// Draws one fixed scene through the engine's renderer and times the drawing alone. The benchmarks
// share a single window, opened on first use and kept for the process; a failed open is kept too,
// as null, and makes RenderFrames skip with an error. Each call of RenderFrames builds a fresh
// engine and scene, installs the renderer on that window, runs warm-up frames and then repeats
// only the render and the wait. No engine frame runs between the timed renders. The video driver
// variable has to be set before the window opens.
Window* BenchWindow() {
    static std::unique_ptr<Window> window = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        return Window::Open({});
    }();
    return window.get();
}

// Each call creates a separate material, even for an equal colour, so blocks meant to share one
// must be handed the same pointer.
std::shared_ptr<Material> Lit(Color c) {
    auto m = Material::Create("Vexa/Lit");
    m->color = c;
    return m;
}

void Box(Scene& scene, Vector3 at, Vector3 size, const std::shared_ptr<Material>& material, float yaw = 0) {
    SceneObject* o = scene.CreateObject("Box");
    o->GetTransform().SetPosition(at);
    o->GetTransform().SetLocalScale(size);
    o->GetTransform().SetEulerAngles({0, yaw, 0});
    o->AddComponent<MeshFilter>()->primitive = PrimitiveType::Cube;
    o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
}

// A corridor of blocks with figures, a sprite, a particle burst and a bullet trail.
void BuildScene(Scene& scene) {
    // From (0, 9, -11) towards (0, 0, 4) the view drops 9 over 15 units, about 31 degrees down the
    // corridor. RenderFrames later adds the blur to this camera through Camera::Main(), so the
    // scene has to be built before that.
    SceneObject* cam = scene.CreateObject("Camera");
    cam->GetTransform().SetPosition({0, 9, -11});
    cam->GetTransform().LookAt({0, 0, 4});
    cam->AddComponent<Camera>()->fieldOfView = 55;
    SceneObject* sun = scene.CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({50, -35, 0});
    sun->AddComponent<Light>();

    auto ground = Lit({0.85f, 0.80f, 0.68f, 1});
    auto wall = Lit({0.55f, 0.62f, 0.78f, 1});
    auto crate = Lit({0.90f, 0.55f, 0.25f, 1});
    auto enemy = Lit({0.85f, 0.22f, 0.25f, 1});
    auto hero = Lit({0.25f, 0.55f, 0.95f, 1});
    Box(scene, {0, -0.5f, 10}, {8, 1, 30}, ground);
    // The ground spans x from -4 to 4, and walls one unit wide centred at 4.5 start right at its
    // edges. A step of 2.4 with blocks 2 deep leaves gaps of 0.4 along z.
    for (int i = 0; i < 12; ++i) {
        const float z = -2.0f + static_cast<float>(i) * 2.4f;
        Box(scene, {-4.5f, 1, z}, {1, 3, 2}, wall);
        Box(scene, {4.5f, 1, z}, {1, 3, 2}, wall);
    }
    for (int i = 0; i < 16; ++i) {
        // 37 % 7 is 2, so x runs through -3, -1, 1, 3, -2, 0, 2 and repeats: a scattered look that
        // is the same in each run. For i = 5 the crate stands at x = 0, z = 8.5, turned by 115
        // degrees.
        const float x = static_cast<float>((i * 37) % 7) - 3.0f, z = 1.0f + static_cast<float>(i) * 1.5f;
        Box(scene, {x, 0.4f, z}, {0.8f, 0.8f, 0.8f}, crate, static_cast<float>(i * 23));
    }
    // Takes the point on the ground and places body and head as two separate objects, the head
    // with a world position of its own. Each head also gets its own material of the same colour,
    // while the body uses the one passed in.
    auto figure = [&](Vector3 at, const std::shared_ptr<Material>& m) {
        SceneObject* body = scene.CreateObject("Figure");
        body->GetTransform().SetPosition(at + Vector3{0, 1, 0});
        body->GetTransform().SetLocalScale({0.7f, 0.5f, 0.7f});
        body->AddComponent<MeshFilter>()->primitive = PrimitiveType::Capsule;
        body->AddComponent<MeshRenderer>()->SetSharedMaterial(m);
        SceneObject* head = scene.CreateObject("Head");
        head->GetTransform().SetPosition(at + Vector3{0, 1.85f, 0});
        head->GetTransform().SetLocalScale({0.5f, 0.5f, 0.5f});
        head->AddComponent<MeshFilter>()->primitive = PrimitiveType::Sphere;
        head->AddComponent<MeshRenderer>()->SetSharedMaterial(Lit({0.95f, 0.80f, 0.65f, 1}));
    };
    figure({0, 0, 0}, hero);
    // Two rows of three: i = 4 gives x = 0 and z = 14.
    for (int i = 0; i < 6; ++i)
        figure({static_cast<float>(i % 3) * 2.5f - 2.5f, 0, 8.0f + static_cast<float>(i / 3) * 6}, enemy);

    std::vector<std::uint8_t> star(32 * 32 * 4);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const float dx = static_cast<float>(x) - 15.5f, dy = static_cast<float>(y) - 15.5f;
            // A diamond around the texture's centre at 15.5. Pixel (15, 2) sums to 0.5 + 13.5 = 14
            // and is opaque; (15, 1) sums to exactly 15 and is transparent. Colour is written
            // outside the shape too, so only alpha marks the edge.
            const bool inside = std::abs(dx) + std::abs(dy) < 15;
            std::uint8_t* p = &star[static_cast<std::size_t>((y * 32 + x) * 4)];
            p[0] = 255, p[1] = 220, p[2] = 60, p[3] = inside ? 255 : 0;
        }
    SceneObject* coin = scene.CreateObject("Coin");
    coin->GetTransform().SetPosition({1.5f, 2.2f, 2});
    auto* sprite = coin->AddComponent<SpriteRenderer>();
    sprite->sprite = Sprite::Create(Texture::FromRgba(32, 32, std::move(star)), 32);

    SceneObject* burst = scene.CreateObject("Burst");
    burst->GetTransform().SetPosition({-1.5f, 1.5f, 8});
    burst->GetTransform().SetEulerAngles({-90, 0, 0});
    auto* particles = burst->AddComponent<ParticleSystem>();
    particles->looping = true;
    particles->rateOverTime = 120;
    particles->startColor = {1.0f, 0.75f, 0.3f, 1};
    particles->gravityModifier = 0.3f;
    particles->coneAngle = 35;

    SceneObject* bullet = scene.CreateObject("Bullet");
    auto* trail = bullet->AddComponent<TrailRenderer>();
    trail->startWidth = 0.25f;
    trail->time = 10;
    trail->startColor = {1, 1, 0.8f, 1};
    trail->endColor = {1, 0.6f, 0.2f, 0};
    // The bullet never flies here, so its path is laid down by hand. The eleventh point is (0.5,
    // 1.2, 0.5), the spot where the object itself is placed below.
    for (int i = 0; i <= 10; ++i)
        trail->AddPosition({-1.5f + static_cast<float>(i) * 0.2f, 1.2f, 8.0f - static_cast<float>(i) * 0.75f});
    bullet->GetTransform().SetPosition({0.5f, 1.2f, 0.5f});
}

void RenderFrames(benchmark::State& state, bool blur, bool unbatched = false) {
    const int samples = static_cast<int>(state.range(0));
    Window* window = BenchWindow();
    if (!window) {
        state.SkipWithError(("no offscreen window: " + Window::LastError()).c_str());
        return;
    }
    Engine engine;
    BuildScene(engine.GetScene());
    Renderer* renderer = &Renderer::Install(engine, *window);
    renderer->SetPresent(false);
    renderer->SetAntiAliasing(samples);
    if (blur) Camera::Main()->Object().AddComponent<CameraBlur>()->blendAmount = 1;
    // The yardstick: every mesh its own look, so nothing can share a draw call.
    if (unbatched) {
        float id = 0;
        // Numbers the 55 mesh renderers from 0 to 54: 41 boxes plus a body and a head for each of
        // seven figures.
        for (MeshRenderer* r : engine.GetScene().FindAll<MeshRenderer>()) r->GetMaterial()->SetFloat("_id", id++);
    }
    for (int i = 0; i < 30; ++i) engine.Frame(Engine::kHeadlessFrameTime); // particles fill in
    // Saved ahead of the timed loop, so writing the image does not count. The unbatched run at one
    // sample passes this test as well.
    if (const char* shot = std::getenv("VEXA_BENCH_SCREENSHOT"); shot && !blur && samples == 1)
        renderer->SaveScreenshot(shot);
    for (auto _ : state) {
        renderer->Render();
        // GL queues commands, so without the wait the loop would time little more than handing
        // them over.
        renderer->WaitForGpu();
    }
    // These describe the last render only, which stands for the others because the scene is not
    // advanced between them.
    state.counters["drawCalls"] = renderer->LastFrameStats().drawCalls;
    state.counters["objects"] = renderer->LastFrameStats().instances;
    state.SetLabel(window->RendererName() + ", " + std::to_string(window->Width()) + "x" +
                   std::to_string(window->Height()));
}

void BM_RenderFrame(benchmark::State& state) { RenderFrames(state, false); }
void BM_RenderFrameBlurred(benchmark::State& state) { RenderFrames(state, true); }
void BM_RenderFrameUnbatched(benchmark::State& state) { RenderFrames(state, false, true); }
// Argument: samples per pixel (1 = no anti-aliasing, the game's default; 4 = smooth edges).
BENCHMARK(BM_RenderFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
// One sample only, here and for the unbatched run, so both are to be read against BM_RenderFrame
// at 1.
BENCHMARK(BM_RenderFrameBlurred)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderFrameUnbatched)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace vexa
