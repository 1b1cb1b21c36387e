/*
 * Translates SDL window events into Inject calls and then starts the input frame. PollInput drains
 * SDL's queue first and calls Input::BeginFrame after it, so what the window just reported counts
 * for the frame about to run. The mouse goes in as finger 0, while touches get small ids from
 * fingerSlots, starting at 1.
 */
#include "platform/input/InputSystem.h"

#include "platform/input/Input.h"
#include "platform/scene/Engine.h"
#include "platform/window/Screen.h"
#include "platform/window/Window.h"

#include <SDL.h>

namespace vexa {
namespace {

// Scales window points to pixels and flips the rows. With a height of 100 and a scale of 2, y = 10
// becomes 100 - 1 - 20 = 79.
Vector2 MouseToPixels(int x, int y) {
    const Window* window = Window::Current();
    const float sx = window ? window->PixelsPerPointX() : 1.0f;
    const float sy = window ? window->PixelsPerPointY() : 1.0f;
    // SDL counts rows from the top; the game from the bottom.
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::Height()) - 1.0f - static_cast<float>(y) * sy};
}

// SDL gives touch positions as fractions of the window, so they are multiplied by the screen size:
// y = 0.25 at a height of 600 becomes 450.
Vector2 FingerToPixels(float x, float y) {
    return {x * static_cast<float>(Screen::Width()), (1.0f - y) * static_cast<float>(Screen::Height())};
}

} // namespace

// The reset also drops events already queued, so injection has to begin after the system is
// created.
InputSystem::InputSystem(Engine& owner) : engine(&owner) { Input::Reset(); }

InputSystem& InputSystem::Install(Engine& owner) { return owner.InstallSystem<InputSystem>(owner); }

InputSystem* InputSystem::Find(const Engine& owner) { return owner.FindSystem<InputSystem>(); }
InputSystem::~InputSystem() = default;

void InputSystem::PollInput() {
    if (Window::Current() && SDL_WasInit(SDL_INIT_EVENTS)) PumpWindowEvents();
    Input::BeginFrame();
}

// Gives an SDL finger its slot number plus one, taking the first free slot (-1) for a new finger.
// If fingers 1 and 2 are down and 1 lifts, the next finger becomes 1 and the other stays 2;
// removing slots instead would renumber held fingers. Without create, an unknown finger gives -1.
int InputSystem::FingerSlot(std::int64_t sdlFinger, bool create) {
    for (std::size_t i = 0; i < fingerSlots.size(); ++i)
        if (fingerSlots[i] == sdlFinger) return static_cast<int>(i) + 1;
    if (!create) return -1;
    for (std::size_t i = 0; i < fingerSlots.size(); ++i) {
        if (fingerSlots[i] == -1) {
            fingerSlots[i] = sdlFinger;
            return static_cast<int>(i) + 1;
        }
    }
    fingerSlots.push_back(sdlFinger);
    return static_cast<int>(fingerSlots.size());
}

void InputSystem::PumpWindowEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
        case SDL_QUIT: engine->Quit(); break;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) Window::Current()->RefreshSize();
            // The slots stay taken until SDL reports each finger up; Input ignores moves and
            // releases of touches it has already cancelled.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::InjectCancelAll();
            break;
        case SDL_KEYDOWN:
            if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                Input::InjectBackKey();
            break;
        // Touches also arrive as synthetic mouse events (SDL_TOUCH_MOUSEID): the finger events
        // already carry them, so one touch gives one pointer.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::InjectPointerDown(MouseToPixels(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::InjectPointerUp(MouseToPixels(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectPointerMove(MouseToPixels(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
            // Touch events that SDL makes from the mouse are skipped, as the mouse already arrives
            // as finger 0.
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID)
                Input::InjectTouchDown(FingerSlot(e.tfinger.fingerId, true), FingerToPixels(e.tfinger.x, e.tfinger.y));
            break;
        case SDL_FINGERMOTION:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                const int id = FingerSlot(e.tfinger.fingerId, false);
                if (id > 0) Input::InjectTouchMove(id, FingerToPixels(e.tfinger.x, e.tfinger.y));
            }
            break;
        case SDL_FINGERUP:
            if (e.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                const int id = FingerSlot(e.tfinger.fingerId, false);
                if (id > 0) {
                    // InjectTouchUp carries no position, so the place where the finger lifted goes
                    // in as a move first.
                    Input::InjectTouchMove(id, FingerToPixels(e.tfinger.x, e.tfinger.y));
                    Input::InjectTouchUp(id);
                    // The id may be reused at once: a new press queues behind this release, and
                    // Input holds it back until the old touch has been reported.
                    fingerSlots[static_cast<std::size_t>(id - 1)] = -1;
                }
            }
            break;
        default: break;
        }
    }
}

} // namespace vexa
