/*
 * Gives rendering tests a scene whose frames can be read back as pixels. Each test gets its own
 * engine from the base fixture, while the window is made on first use and shared by the whole
 * process. Setup ties the two together by matching the screen size to the window and installing a
 * renderer, so a test builds its objects, captures a frame and compares colours.
 */
#pragma once

#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Renderer.h"
#include "platform/window/Screen.h"
#include "platform/window/Window.h"
#include "tests/support/TestScene.h"

#include <cstdlib>
#include <memory>

namespace vexa::test {

// One offscreen window for the whole test program: GL contexts are slow to make, and SDL keeps one
// video driver per process.
inline Window* SharedWindow() {
    static std::unique_ptr<Window> window = [] {
        // Must come before the window opens, since SDL reads the variable when its video starts;
        // the 1 replaces a value already set.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        WindowOptions options;
        options.width = 270;
        options.height = 480;
        return Window::Open(options);
    }();
    return window.get();
}

// A headless engine that renders into the shared offscreen window.
class RenderScene : public TestScene {
protected:
    Renderer* renderer = nullptr;

    void SetUp() override {
        Window* window = SharedWindow();
        // On failure this leaves SetUp with `renderer` still null; GoogleTest then skips the test
        // body but still runs TearDown.
        ASSERT_NE(window, nullptr) << Window::LastError();
        Screen::SetSize(window->Width(), window->Height());
        renderer = &Renderer::Install(engine, *window);
    }

    void TearDown() override { Screen::SetSize(540, 960); }

    Camera* MakeCamera(Vector3 position, Vector3 lookAt) {
        SceneObject* o = Make("Camera");
        o->GetTransform().SetPosition(position);
        // Comes after the position, because the direction to `lookAt` depends on where the camera
        // stands.
        o->GetTransform().LookAt(lookAt);
        return o->AddComponent<Camera>();
    }

    SceneObject* MakeMesh(const std::string& name, PrimitiveType type, Color color, Vector3 position,
                          const char* shader = "Vexa/Lit") {
        SceneObject* o = Make(name);
        o->GetTransform().SetPosition(position);
        o->AddComponent<MeshFilter>()->sharedMesh = Mesh::Builtin(type);
        auto material = Material::Create(shader);
        material->color = color;
        o->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
        return o;
    }

    // Each call advances the engine by one fixed step before capturing, so two captures in a row
    // show different moments.
    Renderer::Capture Frame() {
        StepFrames(1);
        return renderer->CaptureFrame();
    }
};

// Colours within `tolerance` per channel (0..1).
inline bool Near(Color a, Color b, float tolerance) {
    // Alpha is not compared, and a NaN channel never matches.
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

} // namespace vexa::test
