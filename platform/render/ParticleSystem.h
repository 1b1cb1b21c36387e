#pragma once

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/render/Drawable.h"

#include <vector>

namespace vexa {

enum class ParticleShape { Point, Sphere, Cone };
enum class ParticleSpace { Local, World };
// What happens when the effect has stopped and its last particle has died.
enum class ParticleStopAction { None, Callback, Disable, Destroy };

struct Particle {
    Vector3 position{0, 0, 0}; // in the effect's simulation space
    Vector3 velocity{0, 0, 0};
    float age = 0;
    float lifetime = 1;
    float startSize = 1;
    float size = 1;
    float rotation = 0; // degrees, about the view axis
    Color startColor{};
    Color color{};
};

// A simple particle effect: emits camera-facing soft dots at a rate and in bursts, which fly,
// fall, shrink and fade. Simulated on the game clock in the component's per-frame update (also
// headless), drawn by the renderer in one call per effect. With stopAction Callback, every
// component on the object gets OnParticleSystemStopped once the effect has been stopped (or its
// non-looping duration has run out) and its last particle has died.
class ParticleSystem final : public Drawable {
public:
    // Main settings. Ranges are (min, max), drawn uniformly per particle.
    float duration = 1.0f; // seconds of emission per cycle
    bool looping = false;
    bool playOnAwake = true; // starts whenever the object is enabled
    Vector2 startLifetime{0.6f, 1.0f};
    Vector2 startSpeed{2.0f, 4.0f};
    Vector2 startSize{0.15f, 0.3f};
    Vector2 startRotation{0, 0};
    Color startColor{1, 1, 1, 1};
    float gravityModifier = 0; // × 9.81 downwards
    float drag = 0;            // speed lost per second, fraction
    int maxParticles = 500;
    static constexpr int kReservedParticles = 64; // made room for at once, up to maxParticles
    ParticleSpace simulationSpace = ParticleSpace::World;

    // Emission.
    float rateOverTime = 10; // particles per second
    struct Burst {
        float time = 0;
        int count = 10;
    };
    std::vector<Burst> bursts;

    // Shape of the emitter, in the object's space, emitting along +z (cone) or outwards.
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 0.1f;
    float coneAngle = 25; // degrees

    // Over each particle's lifetime: size goes from 1× to endSize×, colour from the start colour
    // to the start colour × endTint.
    float endSize = 0.2f;
    Color endTint{1, 1, 1, 0};

    ParticleStopAction stopAction = ParticleStopAction::None;

    void Play(bool withChildren = true);
    // Stops emitting; the living particles play out unless `clear` is set.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    void Emit(int count);

    bool IsPlaying() const { return state != State::Stopped; }
    bool IsEmitting() const { return state == State::Playing; }
    bool IsStopped() const { return state == State::Stopped; }
    int ParticleCount() const { return static_cast<int>(particles.size()); }
    const std::vector<Particle>& Particles() const { return particles; }
    // Seconds since Play.
    float PlayTime() const { return playTime; }

    // The most particles whose room is made when the effect is created; a larger effect grows past it.
    static constexpr int kReservedAtMost = 1024;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // Advances the effect by `dt` seconds (Update does this with the frame's game time).
    void Simulate(float dt);

private:
    enum class State { Stopped, Playing, Finishing };
    template <typename F>
    void ForSelfAndChildren(bool withChildren, F&& f);
    void EmitOne();
    void Finish();

    std::vector<Particle> particles;
    State state = State::Stopped;
    float playTime = 0;
    float emitCarry = 0;
    std::size_t nextBurst = 0;
    Random random{NextSeed()};
    static std::uint64_t NextSeed();
};

} // namespace vexa
