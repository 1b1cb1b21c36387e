/*
 * Runs particle effects on the CPU: each step ages and moves the living particles, then emits new
 * ones, then checks whether the effect is over. An effect goes from Stopped to Playing through
 * Play, to Finishing through Stop or the end of a non-looping duration, and back to Stopped
 * through Finish once its last particle is gone. Only Finish carries out the stop action.
 * Particles sit in one packed list that the steps rewrite in place, and random numbers come from
 * the effect's own generator.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>

#include "platform/scene/FieldInfo.h"

#include "platform/render/Material.h"
#include "platform/scene/Engine.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace vexa {

// The counter starts from a fixed value, so the nth effect built in a process gets the same seed
// in every run.
std::uint64_t ParticleSystem::NextSeed() {
    // Each effect has its own generator so that effects never shift the game's random sequence.
    static std::uint64_t counter = 0x9e3779b97f4a7c15ull;
    return ++counter;
}

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
    if (!withChildren) {
        f(*this);
        return;
    }
    // The list's storage is kept between calls (a call from inside `f` gets a fresh one).
    static std::vector<ParticleSystem*> spare;
    // Moving the list out leaves the static one empty, so a nested call cannot overwrite the list
    // being walked here.
    std::vector<ParticleSystem*> family = std::move(spare);
    // The storage still holds the pointers of the previous call.
    family.clear();
    Object().GetComponentsInChildren(family, true);
    for (ParticleSystem* p : family) f(*p);
    spare = std::move(family);
}

// An effect already playing is left alone. A finishing one starts its clock and bursts again while
// its older particles live on.
void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
        if (p.state == State::Playing) return;
        p.state = State::Playing;
        p.playTime = 0;
        p.emitCarry = 0;
        p.nextBurst = 0;
    });
}

// Clearing comes first so that the emptiness test sees it: with `clear`, a playing effect finishes
// within this call. A stopped effect only loses its particles and runs no stop action.
void ParticleSystem::Stop(bool withChildren, bool clear) {
    ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) {
        if (clear) p.particles.clear();
        if (p.state == State::Playing) p.state = State::Finishing;
        if (p.state == State::Finishing && p.particles.empty()) p.Finish();
    });
}

// The state stays as it is, so a finishing effect emptied here ends at its next Simulate.
void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& p) { p.particles.clear(); });
}

// Works in any state; Simulate keeps moving the particles of a stopped effect until they die.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

// Room for every particle the effect may hold, made when the effect is created rather than while
// it emits its first bursts.
void ParticleSystem::Awake() {
    particles.reserve(static_cast<std::size_t>(std::clamp(maxParticles, 0, kReservedAtMost)));
}

void ParticleSystem::OnEnable() {
    Drawable::OnEnable();
    // Room for a small effect's every particle once, when it is first enabled (a pooled effect is
    // made ready before play), so that its bursts never grow the list in the middle of play.
    const auto room = static_cast<std::size_t>(std::clamp(maxParticles, 0, kReservedParticles));
    // Does nothing if Awake already reserved for the same maxParticles, since clearing the list
    // keeps its capacity.
    if (particles.capacity() < room) particles.reserve(room);
    if (playOnAwake) {
        particles.clear();
        // Play ignores an effect that is already playing, so the state is reset first.
        state = State::Stopped;
        Play(false);
    }
}

void ParticleSystem::OnDisable() {
    Drawable::OnDisable();
    particles.clear();
    // Set directly instead of through Finish, so disabling an effect runs no stop action.
    state = State::Stopped;
}

void ParticleSystem::Update() { Simulate(Time().deltaTime); }

void ParticleSystem::EmitOne() {
    // A full effect returns before drawing any random numbers.
    if (static_cast<int>(particles.size()) >= maxParticles) return;
    Particle p;
    Vector3 dir{0, 0, 1};
    Vector3 origin{0, 0, 0};
    switch (shape) {
    case ParticleShape::Point:
        dir = Normalized(Vector3{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)});
        // Three zero draws give no direction, so the particle goes up.
        if (dir == Vector3{0, 0, 0}) dir = {0, 1, 0};
        break;
    case ParticleShape::Sphere:
        dir = Normalized(Vector3{random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f), random.Range(-1.0f, 1.0f)});
        if (dir == Vector3{0, 0, 0}) dir = {0, 1, 0};
        origin = dir * (shapeRadius * random.Value());
        break;
    case ParticleShape::Cone: {
        const float a = random.Range(0.0f, 2 * kPi);
        // The root spreads starting points evenly over the disc: a draw of 0.25 gives r = 0.5, and
        // the inner half of the radius holds a quarter of the area.
        const float r = std::sqrt(random.Value());
        const float spread = std::tan(coneAngle * kDeg2Rad);
        origin = Vector3{std::cos(a), std::sin(a), 0} * (shapeRadius * r);
        // The tilt grows with r: a particle from the centre flies straight along +z, one from the
        // rim leans by the full coneAngle.
        dir = glm::normalize(Vector3{std::cos(a) * r * spread, std::sin(a) * r * spread, 1.0f});
        break;
    }
    }
    p.velocity = dir * random.Range(startSpeed.x, startSpeed.y);
    p.position = origin;
    // World particles are converted once, here, so later moves of the object do not carry them
    // along.
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(origin);
        p.velocity = t.TransformDirection(p.velocity);
    }
    // The floor keeps age / lifetime in Simulate from dividing by zero.
    p.lifetime = std::max(random.Range(startLifetime.x, startLifetime.y), 0.001f);
    p.startSize = p.size = random.Range(startSize.x, startSize.y);
    p.rotation = random.Range(startRotation.x, startRotation.y);
    p.startColor = p.color = startColor;
    particles.push_back(p);
}

void ParticleSystem::Finish() {
    // Set before the action, so a callback may call Play and the restart holds, and a Stop from a
    // callback does not enter Finish again.
    state = State::Stopped;
    switch (stopAction) {
    case ParticleStopAction::None: break;
    case ParticleStopAction::Callback: {
        // The callbacks may deactivate or despawn the object, which keeps its components; by index,
        // so that a pooled effect's every stop makes no list.
        const auto& components = Object().Components();
        for (std::size_t i = 0; i < components.size(); ++i) components[i]->OnParticleSystemStopped();
        break;
    }
    case ParticleStopAction::Disable: Object().SetActive(false); break;
    case ParticleStopAction::Destroy: Destroy(&Object()); break;
    }
}

void ParticleSystem::Simulate(float dt) {
    if (state == State::Stopped && particles.empty()) return;
    if (dt < 0) dt = 0;

    const float gravity = -9.81f * gravityModifier;
    // With drag 2, a step of 0.1 s keeps 0.8 of the velocity; from 0.5 s on the factor is held at
    // 0, as a negative one would turn the particle round.
    const float dragFactor = drag > 0 ? std::max(0.0f, 1.0f - drag * dt) : 1.0f;
    std::size_t alive = 0;
    for (std::size_t i = 0; i < particles.size(); ++i) {
        Particle p = particles[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        p.velocity.y += gravity * dt;
        p.velocity *= dragFactor;
        p.position += p.velocity * dt;
        const float f = p.age / p.lifetime;
        p.size = p.startSize * (1.0f + (endSize - 1.0f) * f);
        p.color = {p.startColor.r * (1 + (endTint.r - 1) * f), p.startColor.g * (1 + (endTint.g - 1) * f),
                   p.startColor.b * (1 + (endTint.b - 1) * f), p.startColor.a * (1 + (endTint.a - 1) * f)};
        // Survivors move down over the dead in the same list, in order; `alive` never passes `i`,
        // so no unread particle is overwritten.
        particles[alive++] = p;
    }
    particles.resize(alive);

    if (state == State::Playing) {
        const float before = playTime;
        playTime += dt;
        float emitEnd = playTime;
        // Emission is cut at the end of the duration: with duration 1, a step from 0.9 to 1.1
        // emits for 0.1 s only.
        if (!looping && playTime >= duration) emitEnd = duration;
        if (emitEnd > before) {
            // The fraction is carried over: at rate 10 and steps of 0.016 s each adds 0.16, so the
            // seventh step reaches 1.12, emits one particle and keeps 0.12.
            emitCarry += (emitEnd - before) * rateOverTime;
            const int n = static_cast<int>(emitCarry);
            emitCarry -= static_cast<float>(n);
            Emit(n);
        }
        // Bursts of this cycle (a looping effect starts its bursts again every duration).
        while (true) {
            // Bursts still due go out before the clock wraps, so a long step skips none: playTime
            // 2.5 with duration 1 wraps twice and ends at 0.5. A duration of zero must stay out,
            // since subtracting it would never end the loop.
            if (looping && duration > 0 && playTime >= duration) {
                while (nextBurst < bursts.size()) Emit(bursts[nextBurst++].count);
                playTime -= duration;
                nextBurst = 0;
                continue;
            }
            // Only the next burst in the list is looked at, so one listed behind a later burst
            // waits for it.
            if (nextBurst < bursts.size() && bursts[nextBurst].time <= playTime) {
                Emit(bursts[nextBurst++].count);
                continue;
            }
            break;
        }
        if (!looping && playTime >= duration) state = State::Finishing;
    }
    if (state == State::Finishing && particles.empty()) Finish();
}

VEXA_REGISTER_ENUM(ParticleShape, Point, Sphere, Cone);
VEXA_REGISTER_ENUM(ParticleSpace, Local, World);
VEXA_REGISTER_ENUM(ParticleStopAction, None, Callback, Disable, Destroy);
VEXA_REGISTER_STRUCT(ParticleSystem::Burst, VEXA_FIELD(time), VEXA_FIELD(count));
// Settings only; the living particles, the state and the clock are not registered.
VEXA_REGISTER_COMPONENT(ParticleSystem, VEXA_FIELD(duration), VEXA_FIELD(looping), VEXA_FIELD(playOnAwake),
                        VEXA_FIELD(startLifetime), VEXA_FIELD(startSpeed), VEXA_FIELD(startSize),
                        VEXA_FIELD(startRotation), VEXA_FIELD(startColor), VEXA_FIELD(gravityModifier),
                        VEXA_FIELD(drag), VEXA_FIELD(maxParticles), VEXA_FIELD(simulationSpace),
                        VEXA_FIELD(rateOverTime), VEXA_FIELD(bursts), VEXA_FIELD(shape), VEXA_FIELD(shapeRadius),
                        VEXA_FIELD(coneAngle), VEXA_FIELD(endSize), VEXA_FIELD(endTint), VEXA_FIELD(stopAction),
                        VEXA_FIELD(materials), VEXA_FIELD(sortingOrder));

} // namespace vexa
