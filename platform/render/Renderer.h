#pragma once

#include "platform/render/RenderQueue.h"
#include "platform/render/UiBatch.h"
#include "platform/scene/EngineSystem.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace vexa {

class Engine;
class Window;
class Camera;
class RenderTexture;

// Draws the frame in Render(): every camera renders the scene into the game's own picture (sky,
// opaque meshes batched by mesh and material, then sprites, particles, trails and transparent
// meshes back to front); the camera's image components (OnRenderImage) process it; the user
// interface quads go on top; the picture is copied to the window and shown. Screenshots read the
// game's picture, so headless (offscreen) and windowed runs give the same pixels.
//
// Its parts: the RenderQueue (installed with it) knows the enabled cameras, lights and drawables
// and gathers and sorts each camera's items; RenderView binds materials with a camera's view;
// DynamicBatch and DynamicGeometry make the geometry of sprites, particles, trails and interface
// quads; FrameTarget holds the frame's pictures.
//
// Set-up in main: auto window = Window::Open(options);
//                 Renderer::Install(engine, *window);
class Renderer final : public EngineSystem {
public:
    static constexpr int kSystemOrder = 1000;

    Renderer(Engine& engine, Window& window);
    ~Renderer() override;
    // The engine's renderer (drawing into `window`), added at kSystemOrder when it has none yet.
    static Renderer& Install(Engine& engine, Window& window);
    // The engine's renderer; null when it has none (headless runs that draw nothing).
    static Renderer* Find(const Engine& engine);

    void Render() override;

    // This frame's user-interface quads (see UiBatch).
    UiBatch& Ui() { return ui; }

    // RGBA pixels of the last finished frame, top row first.
    struct Capture {
        int width = 0;
        int height = 0;
        std::vector<std::uint8_t> rgba;
        // The pixel at x, y counted from the bottom left (the game's screen coordinates).
        Color At(int x, int y) const;
    };
    Capture CaptureFrame() const;
    // Writes the last finished frame as PNG; false (and a log line naming the path) on failure.
    bool SaveScreenshot(const std::filesystem::path& path) const;
    static bool SavePng(const Capture& image, const std::filesystem::path& path);

    struct Stats {
        int drawCalls = 0;
        int instances = 0; // objects drawn
        int culled = 0;    // meshes skipped as wholly outside a camera's view
        int uiQuads = 0;
    };
    const Stats& LastFrameStats() const { return stats; }
    // An inactive renderer draws nothing in Render() (the interface batch is still emptied), so a
    // headless run can draw only the frames it takes pictures of; the picture of a frame does not
    // depend on earlier frames being drawn.
    void SetActive(bool value) { active = value; }
    bool IsActive() const { return active; }
    // Whether Render() also copies to the window and swaps (benchmarks measure without it).
    void SetPresent(bool value) { present = value; }
    // Samples per pixel of the scene's edges (1 = none, the default; 4 = smooth edges, about three
    // times the frame's cost under llvmpipe). The user interface is drawn without.
    void SetAntiAliasing(int samples) { antiAliasing = samples < 1 ? 1 : samples; }
    // Blocks until the GPU has finished everything submitted (timing the whole frame).
    void WaitForGpu() const;

private:
    struct Impl;
    void RenderCamera(Camera& camera);
    void DrawItems(const std::vector<RenderItem>& items, bool group);
    void DrawDynamic(const RenderItem& item);
    void DrawSky(const Camera& camera);
    void RunImageEffects(Camera& camera);
    void DrawUi();

    Engine* engine;
    Window* window;
    RenderQueue* queue;
    UiBatch ui;
    Stats stats;
    bool present = true;
    bool active = true;
    bool reportedGlError = false;
    unsigned timedContext = 0; // the context whose first frame's time has been logged
    int antiAliasing = 1;
    std::unique_ptr<Impl> impl;
};

} // namespace vexa
