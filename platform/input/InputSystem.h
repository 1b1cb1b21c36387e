#pragma once

#include "platform/scene/EngineSystem.h"

#include <cstdint>
#include <vector>

namespace vexa {

class Engine;

// Feeds Input from the window's events at the start of every frame (mouse as finger 0, touches,
// Esc/back, quit, resize) and then applies everything injected since the previous frame. Add it in
// every run, windowed or headless: without a window it only advances the frame state, so the
// input script and the autoplay player (which inject before the frame) work the same way.
class InputSystem final : public EngineSystem {
public:
    static constexpr int kSystemOrder = -1000; // first: everything else reads this frame's input

    explicit InputSystem(Engine& engine);
    ~InputSystem() override;
    // The engine's input system, added at kSystemOrder when it has none yet.
    static InputSystem& Install(Engine& engine);
    // The engine's input system; null when it has none.
    static InputSystem* Find(const Engine& engine);
    void PollInput() override;

private:
    void PumpWindowEvents();
    int FingerSlot(std::int64_t sdlFinger, bool create);

    Engine* engine;
    std::vector<std::int64_t> fingerSlots; // index + 1 = the game's fingerId
};

} // namespace vexa
