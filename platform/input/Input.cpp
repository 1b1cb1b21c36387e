/*
 * Queues what fingers and keys did and turns it into one consistent picture per frame. The Inject
 * calls append to a queue in the shared State; BeginFrame clears the previous frame's flags, feeds
 * the queue to Apply from the front and rebuilds the touch list the getters read. The first event
 * Apply refuses stops the queue, and it and those behind it wait in order for the next frame. A
 * press and release injected together thus read as down in one frame and up in the next.
 */
#include "platform/input/Input.h"

#include <algorithm>

namespace vexa {
namespace {

enum class EventKind { Down, Move, Up, Back, CancelAll };

struct Event {
    EventKind kind;
    int finger;
    Vector2 position;
    bool hasPosition;
};

struct Finger {
    int id = 0;
    Vector2 position{0, 0};
    Vector2 frameStart{0, 0};
    bool began = false;
    bool ended = false;
    bool canceled = false;
    bool moved = false;
};

struct State {
    std::vector<Event> queue;
    std::vector<Finger> fingers; // in the order they went down
    std::vector<Touch> touches;
    int primary = -1; // finger that drives the pointer, -1 = none held
    Vector2 pointerPosition{0, 0};
    bool pointerDown = false;
    bool pointerUp = false;
    bool backDown = false;
};

State& S() {
    static State state;
    return state;
}

// Finds a finger that is still held. An ended one stays in the list until the next BeginFrame so
// that its last touch can be reported, but it must not receive further events.
Finger* FindFinger(int id) {
    for (auto& f : S().fingers)
        if (f.id == id && !f.ended) return &f;
    return nullptr;
}

void Push(EventKind kind, int finger, Vector2 position, bool hasPosition) {
    S().queue.push_back({kind, finger, position, hasPosition});
}

// Applies one event; false when it must wait for the next frame (it would undo something that
// happened earlier in this frame, and the game would never see that).
bool Apply(const Event& e) {
    State& s = S();
    switch (e.kind) {
    case EventKind::Down: {
        if (Finger* f = FindFinger(e.finger)) { // a second press without a release: a move
            f->position = e.position;
            f->moved = true;
            if (s.primary == e.finger) s.pointerPosition = e.position;
            return true;
        }
        // The old entry still has to show its end this frame, so a new press with the same id
        // waits until BeginFrame has removed it.
        for (const auto& f : s.fingers)
            if (f.id == e.finger && f.ended) return false; // lifted this frame already
        // A finger takes the pointer only by going down while it is free. With 1 and 2 held,
        // lifting 1 does not pass the pointer to 2; the next press takes it.
        const bool becomesPointer = s.primary < 0;
        if (becomesPointer && s.pointerUp) return false; // the pointer was released this frame
        Finger f;
        f.id = e.finger;
        f.position = f.frameStart = e.position;
        f.began = true;
        s.fingers.push_back(f);
        if (becomesPointer) {
            s.primary = e.finger;
            s.pointerDown = true;
            s.pointerPosition = e.position;
        }
        return true;
    }
    case EventKind::Move:
        if (Finger* f = FindFinger(e.finger)) {
            f->position = e.position;
            f->moved = true;
        }
        // With nothing held, finger 0 still moves the pointer: a hovering mouse updates
        // MousePosition without making a touch.
        if (s.primary == e.finger || (s.primary < 0 && e.finger == 0)) s.pointerPosition = e.position;
        return true;
    case EventKind::Up: {
        Finger* f = FindFinger(e.finger);
        if (!f) return true; // nothing held: ignore
        // The press must be visible for one frame; BeginFrame clears began, so the release goes
        // through on the next.
        if (f->began) return false;
        if (e.hasPosition) {
            f->position = e.position;
            f->moved = true;
        }
        f->ended = true;
        if (s.primary == e.finger) {
            if (e.hasPosition) s.pointerPosition = e.position;
            s.primary = -1;
            s.pointerUp = true;
        }
        return true;
    }
    case EventKind::Back:
        if (s.backDown) return false;
        s.backDown = true;
        return true;
    case EventKind::CancelAll:
        // Looks at the fingers before changing one, so a cancel that has to wait leaves the state
        // untouched.
        for (auto& f : s.fingers) {
            if (f.ended) continue;
            if (f.began) return false;
        }
        for (auto& f : s.fingers) {
            if (f.ended) continue;
            f.ended = f.canceled = true;
        }
        if (s.primary >= 0) {
            s.primary = -1;
            s.pointerUp = true;
        }
        return true;
    }
    return true;
}

} // namespace

bool Input::GetMouseButtonDown(int button) { return button == 0 && S().pointerDown; }
bool Input::GetMouseButton(int button) { return button == 0 && S().primary >= 0; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && S().pointerUp; }
Vector3 Input::MousePosition() { return {S().pointerPosition, 0.0f}; }

int Input::TouchCount() { return static_cast<int>(S().touches.size()); }
// An index out of range gives a default Touch, which reads as finger 0 in phase Began, so compare
// with TouchCount first.
Touch Input::GetTouch(int index) {
    const auto& touches = S().touches;
    if (index < 0 || index >= static_cast<int>(touches.size())) return {};
    return touches[static_cast<std::size_t>(index)];
}
// The list is rebuilt in place by BeginFrame, so references to its elements do not outlast the
// frame.
const std::vector<Touch>& Input::Touches() { return S().touches; }
bool Input::BackKeyDown() { return S().backDown; }

void Input::InjectPointerDown(Vector2 position) { Push(EventKind::Down, 0, position, true); }
void Input::InjectPointerMove(Vector2 position) { Push(EventKind::Move, 0, position, true); }
void Input::InjectPointerUp() { Push(EventKind::Up, 0, {}, false); }
void Input::InjectPointerUp(Vector2 position) { Push(EventKind::Up, 0, position, true); }
void Input::InjectBackKey() { Push(EventKind::Back, 0, {}, false); }
void Input::InjectTouchDown(int fingerId, Vector2 position) { Push(EventKind::Down, fingerId, position, true); }
void Input::InjectTouchMove(int fingerId, Vector2 position) { Push(EventKind::Move, fingerId, position, true); }
void Input::InjectTouchUp(int fingerId) { Push(EventKind::Up, fingerId, {}, false); }
void Input::InjectCancelAll() { Push(EventKind::CancelAll, 0, {}, false); }

void Input::BeginFrame() {
    State& s = S();
    std::erase_if(s.fingers, [](const Finger& f) { return f.ended; });
    for (auto& f : s.fingers) {
        f.frameStart = f.position;
        f.began = f.moved = false;
    }
    s.pointerDown = s.pointerUp = s.backDown = false;

    std::size_t applied = 0;
    while (applied < s.queue.size() && Apply(s.queue[applied])) ++applied;
    s.queue.erase(s.queue.begin(), s.queue.begin() + static_cast<std::ptrdiff_t>(applied));

    s.touches.clear();
    for (const auto& f : s.fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // Several moves in a frame add up to one delta: from x = 10 to 14 and then 20 gives 10.
        // Going back to 10 gives zero, and the phase is Stationary although the finger moved.
        t.deltaPosition = f.position - f.frameStart;
        // Canceled is tested before Ended because a cancel sets both flags.
        if (f.began) t.phase = TouchPhase::Began;
        else if (f.canceled) t.phase = TouchPhase::Canceled;
        else if (f.ended) t.phase = TouchPhase::Ended;
        else if (f.moved && t.deltaPosition != Vector2{0, 0}) t.phase = TouchPhase::Moved;
        else t.phase = TouchPhase::Stationary;
        s.touches.push_back(t);
    }
}

void Input::Reset() { S() = State{}; }

} // namespace vexa
