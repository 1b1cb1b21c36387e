/*
 * Builds a small 3D scene in memory for the combat tests and collects the hits that happen in it.
 * The constructor installs physics and services on a headless engine, subscribes to the bullets'
 * hit event and prepares a bullet template; the helpers then assemble characters, enemies and
 * boxes from bare components. A test places its people, usually runs a frame or step so that they
 * start up, calls Fire() and advances time with Steps, StepFrames or StepSeconds. Hits land in
 * `hits`, and with `killOnHit` set the person struck dies within the same event. The measurements
 * in the builders matter, since tests compute hit points from them.
 */
#pragma once

#include "game/combat/Bullet.h"
#include "game/combat/Enemy.h"
#include "game/combat/Reflector.h"
#include "game/objects/Spikes.h"
#include "game/play/Character.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/CapsuleCollider.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/physics3d/SphereCollider.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Layers.h"
#include "platform/services/Services.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vexa::test {

// A headless engine with the 3D world, the services and a tiny assets folder (layer names and
// empty effect templates), plus builders for the people and things of a walking level.
class CombatScene : public ::testing::Test {
protected:
    // Static because it supplies the initializer of `engine`, which runs before the rest of the
    // fixture exists.
    static EngineOptions Options() {
        EngineOptions options;
        options.assetsDir = VEXA_TEST_FIXTURES "/../game/combat/assets";
        return options;
    }

    CombatScene() {
        physics = &Physics3D::Install(engine);
        Services::Install(engine, ServicesOptions{});
        // As in the game's settings: ragdoll parts do not fight the bodies that carry them.
        const int humanBody = Layers::NameToLayer("humanBody");
        physics->SetLayersCollide(humanBody, 0, false);
        physics->SetLayersCollide(humanBody, humanBody, false);
        physics->SetLayersCollide(Layers::NameToLayer("gun"), 0, false);
        // Without gravity nothing falls, so any speed a test sees comes from the code it
        // exercises, such as the upward speed of a dead enemy's gun.
        physics->SetGravity({0, 0, 0});
        // Cleared here and again in the destructor, so that a setting such as "noVibro" from one
        // test does not reach the next.
        Prefs::DeleteAll();
        bulletHits = Bullet::OnHit.Connect([this](Human* h, Bullet* b) { Record(h, b); });
        // The trail sits on a child of the template, which is why tests reach it with
        // GetComponentInChildren.
        bulletTemplate = scene.CreateTemplate("Bullet");
        bulletTemplate->AddComponent<Bullet>();
        scene.CreateObject("Trail", bulletTemplate)->AddComponent<TrailRenderer>();
    }
    ~CombatScene() override { Prefs::DeleteAll(); }

    // The name is a copy and stays readable whatever happens to the person. The bullet is a plain
    // pointer meant for comparison: the pool can hand the same object out again for a later shot.
    struct Hit {
        std::string human;
        Bullet* bullet;
    };
    // The hit is stored before Die() runs, so the record does not depend on what dying changes. A
    // hit without a person is stored under an empty name and kills nobody.
    void Record(Human* h, Bullet* b) {
        hits.push_back({h ? h->Object().Name() : "", b});
        if (killOnHit && h) h->Die();
    }
    // Feeds a character's own OnHit into the same list as the bullets' event, so a test that uses
    // it sees both kinds in order of arrival.
    void ListenTo(Character& c) {
        characterHits.push_back(c.OnHit.Connect([this](Human* h, Bullet* b) { Record(h, b); }));
    }

    static int Layer(const char* name) { return Layers::NameToLayer(name); }

    // With a parent the position is local to it, without one it is in world space.
    SceneObject* Make(const std::string& name, Vector3 position, SceneObject* parent = nullptr) {
        SceneObject* o = scene.CreateObject(name, parent);
        if (parent) {
            o->GetTransform().SetLocalPosition(position);
        } else {
            o->GetTransform().SetPosition(position);
        }
        return o;
    }
    // `size` is the full extent, centred on the object: a box 0.2 thick at z 6 has its faces at
    // 5.9 and 6.1.
    SceneObject* Box(const std::string& name, Vector3 position, Vector3 size, const char* layer = "Default") {
        SceneObject* o = Make(name, position);
        o->SetLayer(Layer(layer));
        o->AddComponent<BoxCollider>()->size = size;
        return o;
    }
    // Forces do not move a kinematic body, so the parts stay with the figure until something
    // clears the flag, as dying does for an enemy's gun.
    static Rigidbody* KinematicPart(SceneObject& part) {
        auto* rb = part.AddComponent<Rigidbody>();
        rb->isKinematic = true;
        return rb;
    }
    // Not played on awake, so a test that finds it playing knows that game code started it.
    static ParticleSystem* Effect(SceneObject& parent) {
        SceneObject* o = parent.GetScene().CreateObject("Effect", &parent);
        auto* ps = o->AddComponent<ParticleSystem>();
        ps->playOnAwake = false;
        return ps;
    }

    // The player, facing +z: capsule and walking body on the root, kinematic ragdoll parts on
    // "humanBody", and a reflecting shield 0.6 in front of the body.
    Character* MakeCharacter(Vector3 position) {
        // The root is at the feet: the capsule is 1.8 high around 0.9 and so spans y 0 to 1.8.
        SceneObject* root = Make("Character", position);
        auto* capsule = root->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        root->AddComponent<Rigidbody>()->mass = 60.0f;
        root->AddComponent<Animator>();
        auto* c = root->AddComponent<Character>();
        c->body = Part("Body", {0, 1.1f, 0}, root);
        c->body->AddComponent<BoxCollider>()->size = {0.4f, 0.6f, 0.3f};
        KinematicPart(*c->body);
        Effect(*c->body);
        c->pelvis = Part("Pelvis", {0, 0.8f, 0}, root);
        c->head = Part("Head", {0, 1.6f, 0}, root);
        c->head->AddComponent<SphereCollider>()->radius = 0.15f;
        KinematicPart(*c->head);
        c->handLeft = Part("HandLeft", {-0.3f, 1.1f, 0.3f}, root);
        Make("Weapon", {0, 0, 0}, c->handLeft.Get())->SetActive(false);
        c->handRight = Part("HandRight", {0.3f, 1.1f, 0.3f}, root);
        // The shield is the reflector: its face turns bullets back, its first child recoils.
        c->shield = Make("Shield", {0, 1.1f, 0.6f}, root);
        c->shield->AddComponent<BoxCollider>()->size = {1.0f, 1.4f, 0.1f};
        c->shield->AddComponent<Reflector>();
        Make("Plate", {0, 0, 0}, c->shield.Get());
        Effect(*c->shield);
        c->reflector = c->shield;
        c->pointer = Make("Pointer", {0, 0.05f, 1.0f}, root);
        root->GetComponent<Rigidbody>()->useGravity = false;
        return c;
    }

    // A gunman facing -z (towards a character further down z), with a gun that holds the muzzle
    // frame and the machine-gun part, a muzzle effect and a shield.
    Enemy* MakeEnemy(Vector3 position, EnemyType type = EnemyType::Shotgun, const std::string& name = "Enemy") {
        SceneObject* root = Make(name, position);
        auto* capsule = root->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        root->AddComponent<Animator>();
        auto* e = root->AddComponent<Enemy>();
        // Set before the first frame runs, because the enemy's look is chosen by type at start-up.
        e->type = type;
        e->body = Part("Body", {0, 1.1f, 0}, root);
        e->body->AddComponent<BoxCollider>()->size = {0.4f, 0.6f, 0.3f};
        KinematicPart(*e->body);
        e->head = Part("Head", {0, 1.6f, 0}, root);
        e->handRight = Part("HandRight", {0.25f, 1.2f, -0.3f}, root);
        e->handLeft = Part("HandLeft", {0.0f, 1.25f, -0.6f}, root);
        // Unlike the character's, this shield is on "humanBody", so bullets pass it and reach the
        // capsule.
        e->shield = Part("Shield", {-0.5f, 1.1f, -0.4f}, root);
        e->shield->AddComponent<BoxCollider>()->size = {0.6f, 1.0f, 0.05f};
        SceneObject* gun = Make("Gun", {0.25f, 1.2f, -0.3f}, root);
        gun->SetLayer(Layer("gun"));
        gun->AddComponent<BoxCollider>()->size = {0.05f, 0.1f, 0.5f};
        KinematicPart(*gun);
        // The muzzle has to be the gun's first child and the machine part the muzzle's first:
        // EnemyLook finds them by index and the "Gunman" test by the path Muzzle/MachinePart.
        // Children added to the gun must come after it.
        SceneObject* muzzle = Make("Muzzle", {0, 0, 0.3f}, gun);
        Make("MachinePart", {0, 0, 0}, muzzle)->SetActive(false);
        e->gun = gun;
        SceneObject* flash = Make("ShotEffect", {0, 0, 0.3f}, gun);
        flash->AddComponent<ParticleSystem>()->playOnAwake = false;
        // Starts hidden, so that a test can see Shoot() switch it on.
        flash->SetActive(false);
        e->shotEffect = flash;
        return e;
    }

    SceneObject* Part(const std::string& name, Vector3 local, SceneObject* parent) {
        SceneObject* o = Make(name, local, parent);
        o->SetLayer(Layer("humanBody"));
        return o;
    }

    // Takes a bullet from the pool and aims it; it first moves in the next physics step. `dir` is
    // used as given, without normalizing, and its length sets the speed.
    Bullet* Fire(Vector3 from, Vector3 dir) {
        SceneObject* o = engine.Pool().Spawn(*bulletTemplate, from);
        auto* b = o->GetComponent<Bullet>();
        o->GetTransform().SetPosition(from);
        b->dir = dir;
        return b;
    }

    // Runs frames until `count` more physics steps have happened.
    void Steps(int count) {
        // Counts physics steps rather than frames, as the two need not go together. `count` must
        // not be negative: the cast would wrap it.
        const auto target = engine.Clock().physicsStepCount + static_cast<std::uint64_t>(count);
        while (engine.Clock().physicsStepCount < target) engine.Frame(Engine::kHeadlessFrameTime);
    }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(Engine::kHeadlessFrameTime);
    }
    void StepSeconds(double seconds) {
        // The small slack absorbs rounding in the summed frame times; without it a clock a hair
        // short of the end would run one frame too many.
        const double end = engine.Clock().time + seconds - 1e-9;
        while (engine.Clock().time < end) engine.Frame(Engine::kHeadlessFrameTime);
    }
    Haptics& GetHaptics() { return Services::Find(engine)->GetHaptics(); }

    // Declared first and so destroyed last: the scene reference, the physics pointer and the
    // template belong to it, and the event connections below are gone before it is.
    Engine engine{Options()};
    Scene& scene = engine.GetScene();
    Physics3D* physics = nullptr;
    SceneObject* bulletTemplate = nullptr;
    std::vector<Hit> hits;
    bool killOnHit = false;
    EventConnection bulletHits;
    std::vector<EventConnection> characterHits;
};

} // namespace vexa::test
