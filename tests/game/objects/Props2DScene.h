#pragma once

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Layers.h"
#include "tests/support/TestScene.h"

#include <string>

namespace vexa::test {

// A headless engine on the game's assets (layer names, templates, sounds) with a 2D world without
// gravity, and helpers that place small bodies.
class Props2DScene : public ::testing::Test {
protected:
    Props2DScene() {
        Layers::Load(VEXA_SOURCE_ASSETS);
        world = &Physics2D::Install(engine);
        world->SetGravity({0, 0});
    }

    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(Engine::kHeadlessFrameTime);
    }
    void StepSeconds(double seconds) {
        const double end = engine.Clock().unscaledTime + seconds - 1e-9;
        while (engine.Clock().unscaledTime < end) engine.Frame(Engine::kHeadlessFrameTime);
    }
    SceneObject* Place(const std::string& name, Vector2 at, SceneObject* parent = nullptr) {
        SceneObject* o = engine.GetScene().CreateObject(name, parent);
        o->GetTransform().SetPosition({at.x, at.y, 0});
        return o;
    }
    // A dynamic ball of `radius` (a body of 1 kg unless set otherwise).
    Rigidbody2D* Ball(const std::string& name, Vector2 at, float radius, SceneObject* parent = nullptr) {
        SceneObject* o = Place(name, at, parent);
        auto* body = o->AddComponent<Rigidbody2D>();
        o->AddComponent<CircleCollider2D>()->SetRadius(radius);
        return body;
    }

    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
    Physics2D* world = nullptr;
};

} // namespace vexa::test
