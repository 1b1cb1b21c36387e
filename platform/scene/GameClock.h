#pragma once

#include <cstdint>

namespace vexa {

// The game clock: scaled time drives play, tweens and waits; unscaled time goes on while paused.
struct GameClock {
    static constexpr float kFixedDeltaTime = 0.02f; // one physics step, in scaled seconds

    double time = 0;         // scaled seconds since start
    double unscaledTime = 0; // real seconds since start (simulated headless)
    double fixedTime = 0;    // scaled time of the latest physics step
    float deltaTime = 0;     // this frame's scaled seconds (kFixedDeltaTime inside a physics step)
    float unscaledDeltaTime = 0;
    float timeScale = 1;
    std::uint64_t frameCount = 0;
    std::uint64_t physicsStepCount = 0;
    bool inPhysicsStep = false;
};

} // namespace vexa
