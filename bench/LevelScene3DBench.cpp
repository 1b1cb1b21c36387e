// The 3D engine layer's cost over a bare Bullet world in a scene shaped like a walking level:
// a floor and walls, 44 figures of a standing capsule with five animated kinematic parts in a
// chain below it (the ragdoll), a walking character and a few loose boxes. The parts sway every
// step as an idle animation moves them; on the raw side each is a kinematic body moved the same.
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/scene/Component.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kFigures = 44;
// With 44 figures this gives 220 kinematic parts to move on every step, in both runs.
constexpr int kParts = 5;
constexpr int kLooseBoxes = 6;
constexpr int kSteps = 250; // 5 s of play
constexpr int kPartLayer = 12;
constexpr float kDt = vexa::GameClock::kFixedDeltaTime;

// Four figures to a row, rows 3 apart, by integer division. Figure 5 is column 1 of row 1, so x =
// 2.5 - 3.75 = -1.25 and z = 4 + 3 = 7; the last one, 43, stands at z = 34.
vexa::Vector3 FigurePlace(int f) { return {2.5f * float(f % 4) - 3.75f, 0, 4.0f + 3.0f * float(f / 4)}; }
// Angle in radians, within 0.05 either way. It depends on nothing but its arguments, so both runs
// can ask for the same motion, and the offsets by figure and part keep the parts from moving in
// lockstep.
float Sway(int step, int figure, int part) {
    return 0.05f * std::sin(0.2f * float(step) + 0.7f * float(figure) + 0.3f * float(part));
}

// Turns the parts below it a little every physics step, as the idle animation does.
class Swayer final : public vexa::Behaviour {
public:
    // Filled by EngineRun from the top of the chain down; the index here is the part number given
    // to Sway. The transforms belong to the scene.
    std::vector<vexa::Transform*> parts;
    int figure = 0;
    int step = 0;
    void FixedUpdate() override {
        // Counted before use, so the first sway is that of step 1, as in the loop of RawRun.
        ++step;
        for (std::size_t p = 0; p < parts.size(); ++p) {
            // 57.3 turns radians into degrees. The angles are local, so a part also carries the
            // turns of the parts above it in the chain.
            parts[p]->SetLocalEulerAngles({0, 0, 57.3f * Sway(step, figure, int(p))});
        }
    }
};

// Builds a new engine and scene on each call, so no run inherits the state of another, and returns
// the seconds spent in the stepping loop alone.
double EngineRun() {
    vexa::Engine engine;
    auto* physics = &vexa::Physics3D::Install(engine);
    physics->SetLayersCollide(kPartLayer, 0, false);
    vexa::Scene& scene = engine.GetScene();
    // The position is local to the parent, if there is one, and the size is the full extent;
    // Bullet's box shapes in RawRun take half of it.
    auto box = [&](const char* name, vexa::Vector3 at, vexa::Vector3 size, vexa::SceneObject* parent = nullptr) {
        vexa::SceneObject* o = scene.CreateObject(name, parent);
        o->GetTransform().SetLocalPosition(at);
        o->AddComponent<vexa::BoxCollider>()->size = size;
        return o;
    };
    box("floor", {0, -0.5f, 20}, {12, 1, 50});
    box("wallLeft", {-6.5f, 1, 20}, {1, 2, 50});
    box("wallRight", {6.5f, 1, 20}, {1, 2, 50});
    for (int f = 0; f < kFigures; ++f) {
        vexa::SceneObject* figure = scene.CreateObject("figure");
        figure->GetTransform().SetPosition(FigurePlace(f) + vexa::Vector3{0, 1, 0});
        figure->AddComponent<vexa::CapsuleCollider>();
        auto* swayer = figure->AddComponent<Swayer>();
        swayer->figure = f;
        vexa::SceneObject* parent = figure;
        for (int p = 0; p < kParts; ++p) {
            // The first part sits 0.3 below the figure's centre at height 1, the others 0.25 above
            // their parent: 0.7, 0.95, 1.2, 1.45 and 1.7, the heights RawRun computes directly.
            vexa::SceneObject* part = box("part", {0, p == 0 ? -0.3f : 0.25f, 0}, {0.3f, 0.2f, 0.3f}, parent);
            part->SetLayer(kPartLayer);
            vexa::Rigidbody* rb = part->AddComponent<vexa::Rigidbody>();
            rb->isKinematic = true;
            swayer->parts.push_back(&part->GetTransform());
            parent = part;
        }
    }
    vexa::SceneObject* walker = scene.CreateObject("character");
    walker->GetTransform().SetPosition({0, 1, 0});
    walker->AddComponent<vexa::CapsuleCollider>();
    auto* walkerBody = walker->AddComponent<vexa::Rigidbody>();
    walkerBody->useGravity = false;
    for (int i = 0; i < kLooseBoxes; ++i) {
        box("loose", {float(i) - 2.5f, 3, 2}, {0.5f, 0.5f, 0.5f})->AddComponent<vexa::Rigidbody>();
    }
    engine.Frame(0);
    physics->SyncTransforms(); // builds the world outside the timing
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) {
        // Set again before each frame so that contacts cannot slow the walker for good; at 4 units
        // a second it would cover 20 in the 5 seconds.
        walkerBody->SetVelocity({0, 0, 4});
        engine.Frame(kDt);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The same layout written straight against Bullet, as the baseline for EngineRun. It too returns
// the stepping time only.
double RawRun() {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world keeps pointers to the four objects above, so they are declared first and outlive
    // it.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity({0, -9.81f, 0});
    // Bullet does not take ownership of shapes or bodies; these vectors do. A shape may serve many
    // bodies and has to stay alive as long as they use it.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    auto addStatic = [&](btCollisionShape* shape, btVector3 at) {
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shape);
        o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        world.addCollisionObject(o.get());
        statics.push_back(std::move(o));
    };
    shapes.push_back(std::make_unique<btBoxShape>(btVector3{6, 0.5f, 25}));
    addStatic(shapes.back().get(), {0, -0.5f, 20});
    shapes.push_back(std::make_unique<btBoxShape>(btVector3{0.5f, 1, 25}));
    addStatic(shapes.back().get(), {-6.5f, 1, 20});
    addStatic(shapes.back().get(), {6.5f, 1, 20});
    // Radius 0.5 plus a cylinder of height 1 makes 2 in all, so a centre at y = 1 puts the foot on
    // the floor's top at 0.
    shapes.push_back(std::make_unique<btCapsuleShape>(0.5f, 1.0f));
    btCollisionShape* capsule = shapes.back().get();
    shapes.push_back(std::make_unique<btBoxShape>(btVector3{0.15f, 0.1f, 0.15f}));
    btCollisionShape* partShape = shapes.back().get();
    std::vector<btRigidBody*> parts;
    for (int f = 0; f < kFigures; ++f) {
        const vexa::Vector3 at = FigurePlace(f);
        addStatic(capsule, {at.x, 1, at.z});
        for (int p = 0; p < kParts; ++p) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, partShape);
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps the part counted as active. It is set before the body is added, since Bullet
            // puts a static body of mass 0 to sleep on adding unless deactivation is disabled.
            rb->forceActivationState(DISABLE_DEACTIVATION);
            rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), {at.x, 0.7f + 0.25f * float(p), at.z}));
            world.addRigidBody(rb.get(), 2, ~2); // the parts' layer meets nothing here
            // A flat list in figure order, for the stepping loop; the pointer is taken before
            // ownership moves to bodies.
            parts.push_back(rb.get());
            bodies.push_back(std::move(rb));
        }
    }
    btVector3 inertia;
    capsule->calculateLocalInertia(1, inertia);
    auto walker = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, capsule, inertia));
    walker->setWorldTransform(btTransform(btQuaternion::getIdentity(), {0, 1, 0}));
    world.addRigidBody(walker.get(), 1, ~2);
    // Has to follow addRigidBody, which gives the body the world's gravity and would overwrite the
    // zero.
    walker->setGravity({0, 0, 0});
    shapes.push_back(std::make_unique<btBoxShape>(btVector3{0.25f, 0.25f, 0.25f}));
    btCollisionShape* looseShape = shapes.back().get();
    // The inertia variable can be reused, as the walker already holds its own values.
    looseShape->calculateLocalInertia(1, inertia);
    for (int i = 0; i < kLooseBoxes; ++i) {
        auto rb =
            std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(1, nullptr, looseShape, inertia));
        rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), {float(i) - 2.5f, 3, 2}));
        world.addRigidBody(rb.get(), 1, ~2);
        bodies.push_back(std::move(rb));
    }
    const auto start = std::chrono::steady_clock::now();
    for (int step = 1; step <= kSteps; ++step) {
        walker->setLinearVelocity({0, 0, 4});
        // Setting a velocity does not by itself wake a body that Bullet has put to sleep.
        walker->activate();
        for (int f = 0; f < kFigures; ++f) {
            const vexa::Vector3 at = FigurePlace(f);
            for (int p = 0; p < kParts; ++p) {
                const btQuaternion turn(btVector3(0, 0, 1), Sway(step, f, p));
                // Figure 2, part 3 is at 2 * 5 + 3 = 13.
                parts[std::size_t(f * kParts + p)]->setWorldTransform(
                    btTransform(turn, {at.x, 0.7f + 0.25f * float(p), at.z}));
            }
        }
        // With zero substeps Bullet advances by exactly the time passed in, in one step, without
        // its accumulator or interpolation.
        world.stepSimulation(kDt, 0, kDt);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The vectors are destroyed before the world, being declared after it, so the objects must
    // leave it first or it would hold dangling pointers. The time is already taken by then.
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(walker.get());
    for (auto& s : statics) world.removeCollisionObject(s.get());
    return seconds;
}

// The engine layer's time for the steps; the counters give both per step and the ratio.
void BM_Physics3DLevelScene(benchmark::State& state) {
    double engineSeconds = 0;
    double rawSeconds = 0;
    for (auto _ : state) {
        const double e = EngineRun();
        rawSeconds += RawRun();
        engineSeconds += e;
        // Only the engine's seconds become the benchmark's time, for all 250 steps together; the
        // raw run shows up in the counters alone.
        state.SetIterationTime(e);
    }
    const double runs = double(state.iterations());
    // Total seconds to microseconds per step: 0.5 s over 10 runs of 250 steps gives 200.
    state.counters["raw_us_per_step"] = rawSeconds / runs / kSteps * 1e6;
    state.counters["engine_us_per_step"] = engineSeconds / runs / kSteps * 1e6;
    // A ratio of the two totals, so longer runs weigh more than in a mean of per-run ratios.
    state.counters["engine_over_raw"] = engineSeconds / rawSeconds;
}
BENCHMARK(BM_Physics3DLevelScene)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
