#pragma once

#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/Collision.h"
#include "platform/physics3d/MeshCollider.h"
#include "platform/physics3d/Physics.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vexa::testing {

// Notes the contact callbacks its object receives.
class ContactRecorder final : public Behaviour {
public:
    std::vector<std::string> collisions; // other object's name
    std::vector<std::string> triggers;
    // Filled together with collisions, so the same index in both lists means the same contact. The
    // pointers don't own the colliders and are no use once a collider is destroyed.
    std::vector<Collider*> own; // this side's collider of each collision
    // Overwritten by each collision, and default-constructed until the first one.
    Collision last;
    void OnCollisionEnter(const Collision& c) override {
        collisions.push_back(c.Object().Name());
        own.push_back(c.thisCollider);
        last = c;
    }
    void OnTriggerEnter(Collider& other) override { triggers.push_back(other.Object().Name()); }
};

// A headless engine with a 3D world and helpers that build tiny scenes.
class Physics3DFixture : public ::testing::Test {
protected:
    explicit Physics3DFixture(EngineOptions options = {}) : engine(std::move(options)) {
        // A world with the default settings, whatever the engine's assets folder holds.
        physics = &engine.InstallSystem<Physics3D>();
    }

    SceneObject* Make(const std::string& name, Vector3 position, SceneObject* parent = nullptr) {
        SceneObject* o = engine.GetScene().CreateObject(name, parent);
        // Set after parenting and given in world space: a child made at {-1, 3, 0} under a root at
        // {0, 3, 0} ends up at y = 3, not 6.
        o->GetTransform().SetPosition(position);
        return o;
    }
    SceneObject* StaticBox(const std::string& name, Vector3 position, Vector3 size, int layer = 0) {
        SceneObject* o = Make(name, position);
        o->SetLayer(layer);
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // One unit thick and centred at -0.5, so the top is at y = 0 and a box of edge 1 rests at 0.5.
    SceneObject* Ground() { return StaticBox("ground", {0, -0.5f, 0}, {40, 1, 40}); }
    // A dynamic (or kinematic) box body of edge `edge`.
    Rigidbody* BoxBody(const std::string& name, Vector3 position, float edge = 1.0f, bool kinematic = false) {
        SceneObject* o = Make(name, position);
        o->AddComponent<BoxCollider>()->size = Vector3(edge);
        auto* body = o->AddComponent<Rigidbody>();
        body->isKinematic = kinematic;
        return body;
    }

    // Runs frames until `count` more physics steps have happened.
    void Steps(int count) {
        // Counts physics steps, not frames, because a frame need not contain exactly one step.
        // With a count of 0 no frame runs.
        const auto target = engine.Clock().physicsStepCount + static_cast<std::uint64_t>(count);
        while (engine.Clock().physicsStepCount < target) engine.Frame(Engine::kHeadlessFrameTime);
    }

    Engine engine;
    Physics3D* physics = nullptr;
};

} // namespace vexa::testing
