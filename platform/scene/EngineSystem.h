#pragma once

namespace vexa {

class Engine;

// An engine-layer service that takes part in the frame loop (input, physics, rendering, audio).
// Systems run in the order of their `order` value, lowest first, in every pass they override.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void PollInput() {}
    // One physics step of `dt` scaled seconds, after the components' physics-step callbacks.
    virtual void PhysicsStep(float /*dt*/) {}
    // After every system has stepped: contact and trigger callbacks go out here.
    virtual void DispatchContacts() {}
    virtual void Render() {}
    // The whole frame is over (after deferred destruction).
    virtual void EndFrame() {}
    // A scene load is about to destroy the scene's objects.
    virtual void BeforeSceneLoad() {}
};

} // namespace vexa
