/*
 * Base fixture for interface tests: it sets up input and the interface system on the test engine,
 * builds canvases, rectangles, images and buttons, and plays pointer gestures. Each gesture step
 * injects an event and then runs one frame, so its effects can be checked as soon as the helper
 * returns. Input and screen size are shared by the whole process, so the constructor sets both and
 * the destructor resets them for whatever test runs next.
 */
#pragma once

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "platform/window/Screen.h"
#include "tests/support/TestScene.h"

#include <memory>
#include <string>

namespace vexa::test {

// A headless engine with input and the interface system on a 1080 × 1920 screen, so one canvas
// unit is one pixel unless a test changes the screen.
class UiTestScene : public TestScene {
protected:
    UiTestScene() {
        Input::Reset();
        Screen::SetSize(1080, 1920);
        InputSystem::Install(engine);
        ui = &UISystem::Install(engine);
    }
    ~UiTestScene() override {
        Input::Reset();
        // A fixed size is set here, not the one found on entry, so a test that needs another must
        // set it itself.
        Screen::SetSize(540, 960);
    }

    SceneObject* MakeCanvas(const std::string& name, int sortingOrder = 0, SceneObject* parent = nullptr) {
        SceneObject* object = Make(name, parent);
        auto* canvas = object->AddComponent<Canvas>();
        canvas->sortingOrder = sortingOrder;
        object->AddComponent<GraphicRaycaster>();
        return object;
    }
    // A rectangle `w` × `h` whose lower-left corner sits at (x, y) from the parent's lower left.
    SceneObject* MakeRect(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
        SceneObject* object = Make(name, parent);
        auto* rect = object->AddComponent<RectTransform>();
        rect->SetAnchors({0, 0}, {0, 0});
        rect->pivot = {0, 0};
        rect->sizeDelta = {w, h};
        rect->SetAnchoredPosition({x, y});
        return object;
    }
    Image* MakeImage(const std::string& name, SceneObject* parent, float x, float y, float w, float h) {
        return MakeRect(name, parent, x, y, w, h)->AddComponent<Image>();
    }
    Button* MakeButton(const std::string& name, SceneObject* parent, float x, float y, float w, float h, int* clicks) {
        Image* image = MakeImage(name, parent, x, y, w, h);
        auto* button = image->Object().AddComponent<Button>();
        // The listener keeps the pointer, so the counter has to outlive the button's last click.
        // Null adds no listener.
        if (clicks) button->onClick.AddListener([clicks] { ++*clicks; });
        return button;
    }

    void Down(Vector2 p) {
        Input::InjectPointerDown(p);
        StepFrames(1);
    }
    void MoveTo(Vector2 p) {
        Input::InjectPointerMove(p);
        StepFrames(1);
    }
    void Up(Vector2 p) {
        Input::InjectPointerUp(p);
        StepFrames(1);
    }
    void Tap(Vector2 down, Vector2 up) {
        Down(down);
        // Without movement a tap takes two frames, otherwise three.
        if (up != down) MoveTo(up);
        Up(up);
    }

    UISystem* ui = nullptr;
};

} // namespace vexa::test
