#pragma once

#include "platform/physics2d/BoxCollider2D.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace vexa::test {

// A headless engine with a 2D world and helpers that place small shapes.
class World2D : public ::testing::Test {
protected:
    World2D() : world(&Physics2D::Install(engine)) {}

    SceneObject* Place(const std::string& name, Vector2 at, float degrees = 0) {
        SceneObject* o = engine.GetScene().CreateObject(name);
        o->GetTransform().SetPosition({at.x, at.y, 0});
        o->GetTransform().SetEulerAngles({0, 0, degrees});
        return o;
    }
    // A body of `type` (none for a static collider) with a box of `size`.
    BoxCollider2D* Box(const std::string& name, Vector2 at, Vector2 size, const RigidbodyType2D* type = nullptr) {
        SceneObject* o = Place(name, at);
        if (type) o->AddComponent<Rigidbody2D>()->SetBodyType(*type);
        auto* box = o->AddComponent<BoxCollider2D>();
        box->SetSize(size);
        return box;
    }
    BoxCollider2D* DynamicBox(const std::string& name, Vector2 at, Vector2 size) {
        const RigidbodyType2D dynamic = RigidbodyType2D::Dynamic;
        return Box(name, at, size, &dynamic);
    }
    CircleCollider2D* Circle(const std::string& name, Vector2 at, float radius) {
        auto* c = Place(name, at)->AddComponent<CircleCollider2D>();
        c->SetRadius(radius);
        return c;
    }
    PolygonCollider2D* Polygon(const std::string& name, Vector2 at, std::vector<Vector2> points) {
        auto* p = Place(name, at)->AddComponent<PolygonCollider2D>();
        p->SetPoints(std::move(points));
        return p;
    }
    // Runs frames until `steps` more physics steps have happened.
    void Steps(int steps) {
        const auto target = engine.Clock().physicsStepCount + static_cast<std::uint64_t>(steps);
        while (engine.Clock().physicsStepCount < target) engine.Frame(Engine::kHeadlessFrameTime);
    }

    Engine engine;
    Physics2D* world;
};

// A U open at the top: two 1 m arms on a 1 m base, 3 m wide, 2 m tall, centred on its object.
inline std::vector<Vector2> UShape() {
    return {{-1.5f, -1}, {1.5f, -1}, {1.5f, 1}, {0.5f, 1}, {0.5f, 0}, {-0.5f, 0}, {-0.5f, 1}, {-1.5f, 1}};
}

} // namespace vexa::test
