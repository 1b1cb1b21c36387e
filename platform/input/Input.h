#pragma once

#include "platform/core/Math.h"

#include <vector>

namespace vexa {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions in pixels, origin bottom-left.
struct Touch {
    int fingerId = 0;
    Vector2 position{0, 0};
    Vector2 deltaPosition{0, 0}; // since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// What the player's fingers, mouse and keys did, as the game reads it during a frame. The mouse is
// a finger: it drives the primary pointer and shows as the touch with fingerId 0 while a button is
// held. Real touches drive the primary pointer too (the first finger down) and show with their own
// ids. A press and a release within one frame are never lost: the press shows this frame, the
// release the next.
//
// The window's events and the headless feeders (input script, autoplay player) go through the
// same Inject calls; InputSystem applies what arrived at the start of each frame.
class Input {
public:
    // Primary pointer, button 0 (other buttons read as never pressed).
    static bool GetMouseButtonDown(int button); // went down this frame
    static bool GetMouseButton(int button);     // held
    static bool GetMouseButtonUp(int button);   // went up this frame
    // Pixels, origin bottom-left, z = 0; the last known position when nothing is held.
    static Vector3 MousePosition();

    static int TouchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& Touches();

    // The back key (Esc on desktop, the phone's back button) went down this frame.
    static bool BackKeyDown();

    // Injection: what a finger or key did since the last frame. Positions in pixels, origin
    // bottom-left.
    static void InjectPointerDown(Vector2 position);
    static void InjectPointerMove(Vector2 position);
    static void InjectPointerUp();
    static void InjectPointerUp(Vector2 position);
    static void InjectBackKey();
    // Extra fingers for multi-touch (fingerId > 0; 0 is the pointer's own touch).
    static void InjectTouchDown(int fingerId, Vector2 position);
    static void InjectTouchMove(int fingerId, Vector2 position);
    static void InjectTouchUp(int fingerId);
    // Lifts every finger and the pointer (window focus lost).
    static void InjectCancelAll();

    // Frame boundary: applies the injected events to this frame's state. InputSystem calls it.
    static void BeginFrame();
    // Forgets everything (tests, engine start).
    static void Reset();
};

} // namespace vexa
