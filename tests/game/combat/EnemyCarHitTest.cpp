#include "game/combat/EnemyCar.h"
#include "game/play/Character.h"
#include "platform/data/Resources.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/window/Screen.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vexa {
namespace {

// The game's hero and a car as the levels build it, on a long floor, with the game's layers and
// physics settings.
class CarHit : public ::testing::Test {
protected:
    CarHit() {
        Prefs::DeleteAll();
        Screen::SetSize(540, 960);
        Physics3D::Install(engine);
        Services::Install(engine, ServicesOptions{});
        SceneObject* floor = engine.GetScene().CreateObject("Floor");
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->AddComponent<BoxCollider>()->size = {14, 1, 200};
    }
    ~CarHit() override { Prefs::DeleteAll(); }
    void Steps(int count) {
        const auto target = engine.Clock().physicsStepCount + static_cast<std::uint64_t>(count);
        while (engine.Clock().physicsStepCount < target) engine.Frame(Engine::kHeadlessFrameTime);
    }
    EnemyCar* MakeCar(Vector3 at) {
        SceneObject* o = engine.GetScene().CreateObject("EnemyCar");
        o->GetTransform().SetPosition(at);
        auto* body = o->AddComponent<Rigidbody>();
        body->mass = 800;
        body->angularDrag = 5;
        auto* box = o->AddComponent<BoxCollider>();
        box->size = {2.0f, 1.2f, 3.6f};
        box->center = {0, 0.7f, 0};
        auto* car = o->AddComponent<EnemyCar>();
        car->maxSpeed = 8;
        car->actDistance = 22;
        return car;
    }

    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
};

struct HitCase {
    const char* name;
    bool heroDead; // the car runs into what is left of the hero
};

class CarHitCases : public CarHit, public ::testing::WithParamInterface<HitCase> {};

// The car drives at the hero, hits it and brakes: it never runs into the figure, carries it along
// the road or throws its parts further or higher than a knock would.
TEST_P(CarHitCases, HitsBrakesAndKnocksWithoutRunningThrough) {
    SceneObject* source = Resources::LoadTemplate("Character");
    ASSERT_NE(source, nullptr);
    auto* hero =
        engine.GetScene().Instantiate(*source, Vector3{0, 0, 0}, Quaternion{1, 0, 0, 0})->GetComponent<Character>();
    EnemyCar* car = MakeCar({0, 0, 12});
    auto* carBody = car->GetComponent<Rigidbody>();
    if (GetParam().heroDead) {
        Steps(1);
        hero->Die();
    } else {
        hero->FollowFingerAt(270); // straight at the car
    }
    std::vector<Rigidbody*> parts;
    float closest = 1e9f, highest = 0, furthest = 0;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        const float carBack = car->GetTransform().Position().z - 1.8f; // the face towards the hero
        parts.clear();
        hero->pelvis->GetComponentsInChildren(parts);
        for (Rigidbody* rb : parts) {
            if (rb->Object().Name() == "Shield") continue;
            closest = std::min(closest, carBack - rb->Position().z);
            highest = std::max(highest, rb->Position().y);
            furthest = std::max(furthest, -rb->Position().z);
        }
    }
    EXPECT_EQ(car->type, CarType::Dead) << "the hit ends the attack";
    // A living hero walks on into it and can shove it no faster than it walks.
    const float walking = GetParam().heroDead ? 0.0f : Character::kWalkSpeed;
    EXPECT_LT(glm::length(carBody->Velocity()), walking + 0.5f) << "the car stops";
    EXPECT_GT(closest, -0.15f) << "the car ran into the figure";
    EXPECT_LT(highest, 2.5f) << "a part was thrown up high";
    EXPECT_LT(furthest, 6.0f) << "the figure was carried or thrown down the road";
}

INSTANTIATE_TEST_SUITE_P(Hero, CarHitCases, ::testing::Values(HitCase{"Walking", false}, HitCase{"Dead", true}),
                         [](const ::testing::TestParamInfo<HitCase>& p) { return std::string(p.param.name); });

} // namespace
} // namespace vexa
