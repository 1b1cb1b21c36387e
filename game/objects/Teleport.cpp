/*
 * Sends a body from one portal to its partner and keeps the pair shut until the exit is free.
 * OnTriggerStay2D on the entrance claims both portals, cuts the body's joints and starts a pull-in
 * tween, whose end calls TeleportTo. That moves the body and starts CheckForFreeExit on the exit,
 * which reopens both ends. The busy flags and the exit's ignoreObjects hold further transfers back
 * meanwhile.
 */
#include "game/objects/Teleport.h"

#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelManager.h"
#include "game/play/SfxModule.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/physics2d/CircleCollider2D.h"
#include "platform/physics2d/Joint2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Layers.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace vexa {

namespace {

constexpr Color kTransferColor{1, 1, 1, 1};

int LayerOrDefault(const char* name) {
    const int layer = Layers::NameToLayer(name);
    return layer >= 0 ? layer : 0;
}

} // namespace

void Teleport::Start() {
    ignoreObjects.clear();
    SetParticleColor(color);
}

void Teleport::SetParticleColor(Color value) {
    for (ParticleSystem* effect : Object().GetComponentsInChildren<ParticleSystem>(true)) effect->startColor = value;
}

void Teleport::OnTriggerStay2D(Collider2D& other) {
    if (LevelManager* controller = GlobalManager::levelManager.Get(); controller && controller->replay) return;
    SceneObject& go = other.Object();
    // The list is only tested for being empty, so one arrival blocks every body, not just itself.
    if (!ignoreObjects.empty() || busy) return;
    if (go.Layer() == Layers::NameToLayer("poo")) return;
    Teleport* exit = connectedPortal.Get();
    if (!exit) return; // an unpaired portal has nowhere to send anything
    // Both ends are claimed before the pull-in starts: this callback repeats while a body stays
    // inside and would otherwise start a second transfer.
    busy = true;
    exit->busy = true;
    ++transfers;
    if (SfxModule* sounds = GlobalManager::sfx()) sounds->PlaySound("teleport");
    const Vector3 here = GetTransform().Position();
    if (const SceneObject* effect = Resources::LoadTemplate("ParticlesTeleport")) {
        const Vector3 toExit = exit->GetTransform().Position() - here;
        const float degrees = std::atan2(toExit.y, toExit.x) * 180.0f / kPi;
        GetEngine().Pool().Spawn(*effect, here, EulerDegrees(0, 0, degrees));
    }
    go.SetLayer(LayerOrDefault("nonCollidable"));
    DetachJoints(go);

    // The pull-in follows this portal's transform, in case the portal itself moves.
    Ref<SceneObject> traveller = &go;
    Ref<Teleport> self = this;
    // Fixed at entry, while the target is read anew at each step: at t = 0.5 the body is halfway
    // between here and the portal's present centre.
    const Vector3 from = go.GetTransform().Position();
    GetEngine()
        .GetTweens()
        .Create(kPullInSeconds,
                [traveller, self, from](float t) {
                    SceneObject* o = traveller.Get();
                    Teleport* portal = self.Get();
                    if (o && portal)
                        o->GetTransform().SetPosition(glm::mix(from, portal->GetTransform().Position(), t));
                })
        .SetEase(Ease::InCubic)
        .BindTo(go.Id())
        .OnComplete([traveller, self] {
            if (Teleport* portal = self.Get(); portal && traveller) portal->TeleportTo(traveller.Get());
        });
}

void Teleport::DetachJoints(SceneObject& go) {
    Scene& scene = GetEngine().GetScene();
    for (Joint2D* joint : go.GetComponents<Joint2D>()) scene.Destroy(joint);
    Rigidbody2D* body = go.GetComponent<Rigidbody2D>();
    Transform* parent = go.GetTransform().Parent();
    if (!body || !parent) return;
    // A joint can also hold the body from its other end, so those under the same parent go too,
    // but only where they connect to this body.
    for (Joint2D* joint : parent->Object().GetComponentsInChildren<Joint2D>(true)) {
        if (joint->ConnectedBody() == body) scene.Destroy(joint);
    }
}

void Teleport::TeleportTo(SceneObject* go) {
    Teleport* exit = connectedPortal.Get();
    if (!go || !exit) return;
    SetParticleColor(kTransferColor);
    exit->SetParticleColor(kTransferColor);
    Transform& t = go->GetTransform();
    // Keeps the offset from this portal's centre; after a full pull-in that is zero and the body
    // lands on the exit's centre.
    t.SetPosition(exit->GetTransform().Position() + t.Position() - GetTransform().Position());
    exit->ignoreObjects.emplace_back(go);
    if (auto* body = go->GetComponent<Rigidbody2D>()) {
        body->SetVelocity({0, 0});
        body->SetAngularVelocity(0);
        body->WakeUp();
    }
    go->SetLayer(0);
    // Ends a check left from an earlier transfer, so that a single one runs on the exit.
    exit->StopAllRoutines();
    exit->StartRoutine("CheckForFreeExit", exit->CheckForFreeExit());
}

Routine Teleport::CheckForFreeExit() {
    std::array<Collider2D*, kExitCheckCapacity> found{};
    for (;;) {
        const auto* trigger = GetComponent<CircleCollider2D>();
        const Vector3 p = GetTransform().Position();
        // A trigger radius of 1 tests 0.95, so a body that only grazes the rim does not hold the
        // pair shut.
        const float radius = kExitRadiusShare * (trigger ? trigger->Radius() : 0.0f);
        const int count = Physics2D::OverlapCircleNonAlloc({p.x, p.y}, radius, found);
        // Triggers are not counted, or the portal's own could keep the pair shut for good.
        const auto solid = std::count_if(found.begin(), found.begin() + count,
                                         [](const Collider2D* c) { return c && !c->IsTrigger(); });
        if (solid == 0) break;
        co_await WaitSeconds(kExitCheckPeriod);
    }
    SetParticleColor(color);
    busy = false;
    // This runs on the exit, so the partner is the entrance that OnTriggerStay2D claimed.
    if (Teleport* partner = connectedPortal.Get()) {
        partner->busy = false;
        partner->SetParticleColor(color);
    }
    ignoreObjects.clear();
}

VEXA_REGISTER_COMPONENT(Teleport, VEXA_BASE(LevelObject), VEXA_FIELD(connectedPortal), VEXA_FIELD(color),
                        VEXA_FIELD(busy));

} // namespace vexa
