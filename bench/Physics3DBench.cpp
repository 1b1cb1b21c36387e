// The 3D engine layer's cost over a bare Bullet world holding the same bodies: 200 boxes and balls
// dropped onto a ground and into each other, stepped 200 times (4 s of play) from a fresh world.
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/scene/Engine.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

// Times the same drop of 200 bodies twice and compares the two. Layout makes one list of
// placements; EngineRun turns it into scene objects with colliders and rigid bodies, RawRun into
// Bullet bodies added by hand, and both return the wall seconds of their stepping loop alone. The
// benchmark function sums both times over its iterations. The ratio means something only while
// shapes, positions, friction and step length agree between the two runs.
constexpr int kBodies = 200;
constexpr int kSteps = 200;
constexpr float kDt = vexa::GameClock::kFixedDeltaTime;

struct Placement {
    vexa::Vector3 position;
    bool ball;
};

std::vector<Placement> Layout() {
    std::vector<Placement> out;
    for (int i = 0; i < kBodies; ++i) {
        // Two layers of ten by ten, spaced 1.2 so that bodies one unit wide start with a gap. For
        // i = 137 this gives x = 7, z = 3, y = 1, hence position (2.45, 2.7, -2.4), and 137 % 3 =
        // 2 makes it a box.
        const int x = i % 10;
        const int z = (i / 10) % 10;
        const int y = i / 100;
        out.push_back({{1.2f * float(x - 5) + 0.05f * float(y), 1.0f + 1.3f * float(y) + 0.1f * float(i % 7),
                        1.2f * float(z - 5)},
                       i % 3 == 0});
    }
    return out;
}

double EngineRun(const std::vector<Placement>& layout) {
    vexa::Engine engine;
    vexa::Physics3D& physics = vexa::Physics3D::Install(engine);
    vexa::Scene& scene = engine.GetScene();
    // Full size here, half extents in the raw run: a height of 1 centred at y = -0.5 puts the top
    // face at y = 0.
    scene.CreateObject("ground")->AddComponent<vexa::BoxCollider>()->size = {40, 1, 40};
    scene.FindByName("ground")->GetTransform().SetPosition({0, -0.5f, 0});
    for (const Placement& p : layout) {
        vexa::SceneObject* o = scene.CreateObject("body");
        o->GetTransform().SetPosition(p.position);
        if (p.ball) {
            o->AddComponent<vexa::SphereCollider>();
        } else {
            o->AddComponent<vexa::BoxCollider>();
        }
        o->AddComponent<vexa::Rigidbody>();
    }
    engine.Frame(0);
    physics.SyncTransforms(); // builds the world outside the timing
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) engine.Frame(kDt); // one physics step per frame
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double RawRun(const std::vector<Placement>& layout) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});
    btBoxShape groundShape({20, 0.5f, 20});
    btCollisionObject ground;
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, -0.5f, 0}));
    ground.setFriction(0.6f);
    world.addCollisionObject(&ground);
    btBoxShape box({0.5f, 0.5f, 0.5f});
    btSphereShape ball(0.5f);
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    for (const Placement& p : layout) {
        btCollisionShape* shape = p.ball ? static_cast<btCollisionShape*>(&ball) : &box;
        btVector3 inertia;
        // Must run before the construction info is built, since a default btVector3 holds no
        // defined value. With mass 1 the box gets 1/6 about each axis and the ball 0.4 * 0.25 =
        // 0.1.
        shape->calculateLocalInertia(1.0f, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
        info.m_friction = 0.6f;
        info.m_startWorldTransform.setOrigin({p.position.x, p.position.y, p.position.z});
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }
    const auto start = std::chrono::steady_clock::now();
    // A substep limit of 0 makes Bullet advance by exactly kDt in one step instead of saving up
    // time, so 200 calls are 200 steps.
    for (int i = 0; i < kSteps; ++i) world.stepSimulation(kDt, 0, kDt);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The vector was declared after the world and is destroyed before it, so the bodies have to
    // leave the world first.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
    return seconds;
}

// Reports the engine layer's time for the 200 steps; the counters give both per step and the ratio.
void BM_Physics3DStep200Bodies(benchmark::State& state) {
    const std::vector<Placement> layout = Layout();
    double engineSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        const double e = EngineRun(layout);
        rawSeconds += RawRun(layout);
        engineSeconds += e;
        state.SetIterationTime(e);
    }
    const double runs = double(state.iterations());
    // A total of 0.2 s over 10 runs gives 0.2 / 10 / 200 * 1e6 = 100 microseconds per step.
    state.counters["raw_us_per_step"] = rawSeconds / runs / kSteps * 1e6;
    state.counters["engine_us_per_step"] = engineSeconds / runs / kSteps * 1e6;
    state.counters["engine_over_raw"] = engineSeconds / rawSeconds;
}
BENCHMARK(BM_Physics3DStep200Bodies)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
