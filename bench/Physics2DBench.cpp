// A 2D world of 200 bodies falling into a box, stepped through the engine layer (frames with one
// physics step each) and through the raw library with the same bodies. The yardstick run and the
// engine run happen in the same benchmark so the ratio is measured, not estimated.
#include "bench/support/AllocationCounter.h"
#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/PolygonPartition.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace vexa {
namespace {

constexpr int kBodies = 200;
constexpr int kSteps = 200; // about four seconds: the pile is still moving at the end
constexpr float kDt = GameClock::kFixedDeltaTime;

struct Piece {
    Vector2 at;
    bool circle;
};

std::vector<Piece> Layout() {
    std::vector<Piece> out;
    for (int i = 0; i < kBodies; ++i) {
        const float x = -4.5f + 0.9f * static_cast<float>(i % 10) + 0.05f * static_cast<float>((i / 10) % 2);
        const float y = 1.0f + 0.7f * static_cast<float>(i / 10);
        out.push_back({{x, y}, i % 3 == 0});
    }
    return out;
}

// Floor and two walls, as (centre, size).
constexpr float kWalls[3][4] = {{0, -0.5f, 12, 1}, {-6, 8, 1, 18}, {6, 8, 1, 18}};

class RawWorld {
public:
    // Bodies and shapes in the order the engine layer makes them (its world anchor first, bodies
    // as components arrive, shapes at the first step), so both runs can be compared bit for bit.
    RawWorld() : world(b2Vec2(0, -9.81f)) {
        b2BodyDef anchor;
        world.CreateBody(&anchor);
        const std::vector<Piece> layout = Layout();
        for (const Piece& p : layout) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.position.Set(p.at.x, p.at.y);
            def.angularDamping = 0.05f;
            bodies.push_back(world.CreateBody(&def));
        }
        for (const auto& w : kWalls) {
            b2BodyDef def;
            def.position.Set(w[0], w[1]);
            b2PolygonShape shape;
            shape.SetAsBox(w[2] * 0.5f, w[3] * 0.5f);
            b2FixtureDef fd;
            fd.shape = &shape;
            fd.friction = 0.4f; // the engine's default, not the library's
            world.CreateBody(&def)->CreateFixture(&fd);
        }
        for (std::size_t i = 0; i < layout.size(); ++i) {
            b2FixtureDef fd;
            b2PolygonShape box;
            b2CircleShape disc;
            box.SetAsBox(0.25f, 0.25f);
            disc.m_radius = 0.25f;
            fd.shape = layout[i].circle ? static_cast<const b2Shape*>(&disc) : &box;
            fd.density = 1;
            fd.friction = 0.4f;
            bodies[i]->CreateFixture(&fd);
        }
    }
    void Step() { world.Step(kDt, Physics2D::kVelocityIterations, Physics2D::kPositionIterations); }
    Vector2 Last() const { return {bodies.back()->GetPosition().x, bodies.back()->GetPosition().y}; }

private:
    b2World world;
    std::vector<b2Body*> bodies;
};

class EngineWorld {
public:
    EngineWorld() {
        Physics2D::Install(engine);
        Scene& scene = engine.GetScene();
        for (const auto& w : kWalls) {
            SceneObject* o = scene.CreateObject("wall");
            o->GetTransform().SetPosition({w[0], w[1], 0});
            o->AddComponent<BoxCollider2D>()->SetSize({w[2], w[3]});
        }
        for (const Piece& p : Layout()) {
            SceneObject* o = scene.CreateObject("piece");
            o->GetTransform().SetPosition({p.at.x, p.at.y, 0});
            auto* body = o->AddComponent<Rigidbody2D>();
            body->SetUseAutoMass(true); // density 1, as in the raw world
            if (p.circle) o->AddComponent<CircleCollider2D>()->SetRadius(0.25f);
            else o->AddComponent<BoxCollider2D>()->SetSize({0.5f, 0.5f});
            last = body;
        }
        engine.GetScene().RunStarts();
    }
    void Step() { engine.Frame(kDt); }
    Vector2 Last() const { return last->Position(); }

private:
    Engine engine;
    Rigidbody2D* last = nullptr;
};

template <typename World>
double RunSeconds(Vector2& last, std::size_t& allocations) {
    World world;
    world.Step(); // settle creation work outside the timed part
    const std::size_t before = bench::AllocationCount();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 1; i < kSteps; ++i) world.Step();
    const auto end = std::chrono::steady_clock::now();
    allocations += bench::AllocationCount() - before;
    last = world.Last();
    return std::chrono::duration<double>(end - start).count();
}

void BM_Physics2DEngineOverRaw(benchmark::State& state) {
    double raw = 0, layered = 0;
    std::size_t rawAllocations = 0, engineAllocations = 0;
    bool same = true;
    for (auto _ : state) {
        Vector2 rawLast, engineLast;
        raw += RunSeconds<RawWorld>(rawLast, rawAllocations);
        layered += RunSeconds<EngineWorld>(engineLast, engineAllocations);
        same = same && rawLast == engineLast;
    }
    const double steps = static_cast<double>(state.iterations()) * (kSteps - 1);
    state.counters["raw_us_per_step"] = raw / steps * 1e6;
    state.counters["engine_us_per_step"] = layered / steps * 1e6;
    state.counters["ratio"] = layered / raw;
    // Operator-new allocations per step beyond the library's own (it allocates with malloc).
    state.counters["engine_allocs_per_step"] = static_cast<double>(engineAllocations - rawAllocations) / steps;
    // The layer adds no physics of its own: both worlds end bit for bit in the same place.
    state.counters["same_result"] = same ? 1 : 0;
}
BENCHMARK(BM_Physics2DEngineOverRaw)->Unit(benchmark::kMillisecond)->Iterations(20);

// A wavy, strongly concave outline of n points (a hill line closed below), split for the library.
void BM_ConcaveOutlineToPieces(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<Vector2> outline;
    const int top = std::max(n - 2, 2);
    for (int i = 0; i < top; ++i) {
        const float x = 20.0f * static_cast<float>(i) / static_cast<float>(top - 1);
        outline.push_back({x, 3.0f + std::sin(x * 3.0f) + 0.5f * std::sin(x * 11.0f)});
    }
    outline.push_back({20, -1});
    outline.push_back({0, -1});
    std::reverse(outline.begin(), outline.end());
    std::size_t pieces = 0;
    for (auto _ : state) {
        const auto result = PolygonPartition::ConvexPieces(outline);
        pieces = result.pieces.size();
        benchmark::DoNotOptimize(pieces);
    }
    state.counters["pieces"] = static_cast<double>(pieces);
}
BENCHMARK(BM_ConcaveOutlineToPieces)->Arg(8)->Arg(64)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vexa
