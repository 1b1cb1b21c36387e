/*
 * Feeds pointer, touch and back-key events into the input layer and checks what game code would
 * read in each following frame. Events queue up until Frame() steps the engine once; Read() and
 * the touch queries then show the state of that frame. Most tests use the injection calls, while
 * the last one pushes SDL events through the real window's queue to cover the conversion of
 * coordinates and the filtering of duplicates.
 */
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/window/Screen.h"
#include "platform/window/Window.h"
#include "tests/support/RenderFixture.h"
#include "tests/support/TestScene.h"

#include <SDL.h>

namespace vexa::test {
namespace {

// The frame loop's view of the pointer and touches, fed through the injection calls.
class InputTest : public TestScene {
protected:
    void SetUp() override { InputSystem::Install(engine); }
    // Input and Screen keep their state outside the fixture, so whatever a test leaves behind
    // would reach the next one. The window test in particular changes the screen size.
    void TearDown() override {
        Input::Reset();
        Screen::SetSize(540, 960);
    }
    void Frame() { StepFrames(1); }
    // Button 0 as seen in one frame. down and up each hold for a single frame; held is true from
    // the press frame on and already false in the release frame.
    struct Pointer {
        bool down, held, up;
    };
    static Pointer Read() {
        return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
    }
};

TEST_F(InputTest, PressHoldMoveReleaseAsPointerAndTouch) {
    Input::InjectPointerDown({100, 200});
    Frame();
    auto p = Read();
    EXPECT_TRUE(p.down && p.held && !p.up);
    EXPECT_EQ(Input::MousePosition(), Vector3(100, 200, 0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);

    Frame();
    p = Read();
    EXPECT_TRUE(!p.down && p.held && !p.up);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);

    Input::InjectPointerMove({130, 190});
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // The movement since the frame before: 130 - 100 = 30 and 190 - 200 = -10.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, -10));
    EXPECT_EQ(Input::MousePosition(), Vector3(130, 190, 0));

    Input::InjectPointerUp();
    Frame();
    p = Read();
    EXPECT_TRUE(!p.down && !p.held && p.up);
    // A touch stays listed during the frame in which it ends, so that game code can see the Ended
    // phase; it is gone one frame later.
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);

    Frame();
    p = Read();
    EXPECT_TRUE(!p.down && !p.held && !p.up);
    EXPECT_EQ(Input::TouchCount(), 0);
    EXPECT_EQ(Input::MousePosition(), Vector3(130, 190, 0)); // the last position stays
}

// Queues two complete taps before a single frame runs. They are spread over four frames, one press
// or release in each, because code that looks once per frame would otherwise miss them.
TEST_F(InputTest, TapWithinOneFrameShowsPressThenRelease) {
    Input::InjectPointerDown({10, 10});
    Input::InjectPointerUp();
    Input::InjectPointerDown({50, 50});
    Input::InjectPointerUp();
    const TouchPhase began = TouchPhase::Began, ended = TouchPhase::Ended;
    struct Expected {
        bool down, held, up;
        TouchPhase phase;
        float x;
    };
    const Expected frames[] = {{true, true, false, began, 10},
                               {false, false, true, ended, 10},
                               {true, true, false, began, 50},
                               {false, false, true, ended, 50}};
    for (const auto& e : frames) {
        Frame();
        const auto p = Read();
        EXPECT_EQ(p.down, e.down);
        EXPECT_EQ(p.held, e.held);
        EXPECT_EQ(p.up, e.up);
        ASSERT_EQ(Input::TouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).phase, e.phase);
        EXPECT_EQ(Input::MousePosition().x, e.x);
    }
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, SecondFingerIsATouchButNotThePointer) {
    Input::InjectTouchDown(3, {20, 20});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    Input::InjectTouchDown(4, {300, 300});
    // Arrives in the same frame as the press, and the phase still has to read Began, not Moved.
    Input::InjectTouchMove(4, {310, 300});
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::TouchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3); // in the order they went down
    EXPECT_EQ(Input::GetTouch(1).fingerId, 4);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::MousePosition(), Vector3(20, 20, 0));
    Input::InjectTouchUp(3);
    Input::InjectTouchMove(4, {320, 300});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    // Finger 3 is still listed at index 0 in the frame where it ends, so finger 4 keeps index 1
    // until the next frame.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0)); // the remaining finger does not take the pointer over
    EXPECT_EQ(Input::TouchCount(), 1);
}

TEST_F(InputTest, BackKeyShowsForOneFrame) {
    Input::InjectBackKey();
    Frame();
    EXPECT_TRUE(Input::BackKeyDown());
    Frame();
    EXPECT_FALSE(Input::BackKeyDown());
}

// The window's own events: the mouse drives the pointer with rows counted from the bottom, a
// touch gives one pointer even though SDL also reports it as a synthetic mouse click.
TEST_F(InputTest, WindowEventsGiveOnePointerPerFinger) {
    Window* window = SharedWindow();
    ASSERT_NE(window, nullptr) << Window::LastError();
    // With the screen as large as the window, one window pixel is one screen pixel and the
    // expected positions follow directly from the window's size.
    Screen::SetSize(window->Width(), window->Height());
    SDL_PumpEvents();
    // Throws away events that were waiting from opening the window or from earlier tests, so only
    // the ones pushed below count.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.which = 0;
    e.button.x = 40;
    e.button.y = 0;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // SDL counts rows from the top, so row 0 becomes Height - 1 counted from the bottom; in a
    // window 960 high that is 959.
    EXPECT_EQ(Input::MousePosition(), Vector3(40, static_cast<float>(window->Height() - 1), 0));
    // SDL_PushEvent copies the event, so the same struct can be changed and pushed again.
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();

    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.touchId = 1;
    finger.tfinger.fingerId = 77;
    // SDL gives finger positions as fractions of the window with y from the top, so 0.25 here
    // turns into 0.75 of the height below.
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;
    SDL_PushEvent(&finger);
    SDL_Event synthetic{};
    synthetic.type = SDL_MOUSEBUTTONDOWN;
    synthetic.button.button = SDL_BUTTON_LEFT;
    // This id marks mouse events that SDL derives from a touch. Taking them as real clicks would
    // report the same finger twice.
    synthetic.button.which = SDL_TOUCH_MOUSEID;
    synthetic.button.x = 135;
    synthetic.button.y = 120;
    SDL_PushEvent(&synthetic);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 0.5f * static_cast<float>(window->Width()), 1e-3f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 0.75f * static_cast<float>(window->Height()), 1e-3f);
    finger.type = SDL_FINGERUP;
    SDL_PushEvent(&finger);
    synthetic.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&synthetic);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::TouchCount(), 0);
}

} // namespace
} // namespace vexa::test
