#include "game/play/Character.h"

#include "game/combat/Enemy.h"
#include "game/combat/ObjectTweens.h"
#include "game/objects/Spikes.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/input/Input.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Collision.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/window/Screen.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

constexpr Vector3 kUp{0, 1, 0};
constexpr float kKickForce = 8000.0f;
constexpr float kKickLift = 1.5f;
constexpr float kKickDelay = 0.1f;
constexpr float kSpikesHeadForce = 4000.0f;
constexpr float kSpikesHeadLift = 0.5f;
constexpr float kSpikesShieldForce = 400.0f;
constexpr float kSpikesShieldTorque = 500.0f;
constexpr float kDeathShieldTorque = 100.0f;
constexpr float kWinShieldForce = 140.0f;

Vector3 RandomTorque(float limit) {
    Random& rng = Engine::Get().Rng();
    const float x = rng.Range(-limit, limit);
    const float y = rng.Range(-limit, limit);
    const float z = rng.Range(-limit, limit);
    return {x, y, z};
}

// The shield is carried by the animation until it is thrown; the win and the death both throw it,
// and a death after a win must not give it a second body. The body made before play is used when
// there is one.
Rigidbody* ThrowableShield(SceneObject& shield, std::unique_ptr<Rigidbody>& made) {
    if (auto* existing = shield.GetComponent<Rigidbody>()) return existing;
    if (made) return shield.AddMadeComponent(std::move(made));
    return shield.AddComponent<Rigidbody>();
}

void SetTrigger(const Ref<Animator>& animator, const char* trigger) {
    if (Animator* a = animator.Get()) a->SetTrigger(trigger);
}

} // namespace

void Character::Awake() {
    Human::Awake();
    // The shield's body is made now and added when the shield is thrown, with room for it kept on
    // the shield: the throw at the win or the death takes nothing from the heap.
    if (SceneObject* s = shield.Get(); s && !s->GetComponent<Rigidbody>()) {
        shieldBody.value = std::make_unique<Rigidbody>();
        s->ReserveComponents(s->Components().size() + 1);
    }
}

void Character::FixedUpdate() {
    // At zero speed the velocity is left alone rather than set to zero, so other forces can move
    // the body.
    if (dead || !(speed > 0.0f)) return;
    if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity(Vector3{dir.x, 0.0f, dir.z} * speed);
}

void Character::FollowFinger() { FollowFingerAt(Input::MousePosition().x); }

void Character::FollowFingerAt(float x) {
    // The screen's centre in whole pixels, as the steering has always measured it.
    const float fromCentre = x - static_cast<float>(Screen::Width() / 2); // NOLINT(bugprone-integer-division)
    const float a = std::clamp(fromCentre / kSteerPixelsPerRadian, -kMaxSteerAngle, kMaxSteerAngle);
    dir = {std::sin(a), 0.0f, std::cos(a)};
    GetTransform().SetEulerAngles({0.0f, a * kRad2Deg, 0.0f});
}

void Character::Move() { SetTrigger(animator, "move"); }

void Character::MeleeAttack() { SetTrigger(animator, "kick"); }

void Character::OnCollisionEnter(const Collision& collision) {
    SceneObject& other = collision.Object();
    if (auto* enemy = other.GetComponent<Enemy>()) {
        Character* c = GetComponentInParent<Character>();
        // Further contacts with the enemy already being kicked are ignored, so one kick is not
        // started twice.
        if (c && c->meleeTarget.Get() != enemy) {
            // Ends the enemy's Watch as well, so it no longer turns towards the character.
            enemy->StopAllRoutines();
            c->MeleeAttack();
            c->meleeTarget = enemy;
            if (SceneObject* s = c->shield.Get()) s->SetActive(false);
            // Doomed at once: the enemy's turn fires no more shots while the kick plays out.
            enemy->dead = true;
            c->StartRoutine("KickEnemy", c->KickEnemy(enemy));
            // The first child of the left hand serves as the weapon; it is shown for the kick
            // while the shield is hidden. With an empty hand the reference stays null and the
            // later switch back skips it.
            Ref<SceneObject> weapon;
            if (SceneObject* hand = c->handLeft.Get(); hand && hand->GetTransform().ChildCount() > 0) {
                weapon = &hand->GetTransform().GetChild(0)->Object();
                weapon->SetActive(true);
            }
            // Stays zero without an animator, so the shield is then due back with no delay.
            float kickLength = 0.0f;
            if (Animator* a = c->animator.Get()) kickLength = a->CurrentClipLength(0);
            Ref<SceneObject> shieldRef = c->shield;
            // Holds references rather than pointers, because shield or weapon may be destroyed
            // before the call comes.
            GetEngine().GetTweens().DelayedCall(kickLength, [shieldRef, weapon] {
                if (SceneObject* s = shieldRef.Get()) s->SetActive(true);
                if (SceneObject* w = weapon.Get()) w->SetActive(false);
            });
        }
    }
    // Tested apart from the enemy, so an object that carries both components sets off both
    // reactions.
    if (auto* spikes = other.GetComponent<Spikes>()) StartRoutine("HitSpikes", HitSpikes(spikes));
}

Routine Character::KickEnemy(Ref<Enemy> enemy) {
    co_await WaitSeconds(kKickDelay);
    co_await EndOfFrame();
    // The level controller kills the enemy inside the raise and may declare the win.
    OnHit.Raise(enemy.Get(), nullptr);
    Enemy* target = enemy.Get();
    if (!target) co_return;
    SceneObject* enemyBody = target->body.Get();
    Rigidbody* rb = enemyBody ? enemyBody->GetComponent<Rigidbody>() : nullptr;
    if (!rb) co_return;
    // At the trunk's centre of mass: the same force at the kicker's body, a metre away, would spin
    // the trunk at hundreds of radians per second and wrench the joined figure apart.
    rb->AddForce((dir + kUp * kKickLift) * kKickForce);
}

Routine Character::HitSpikes(Ref<Spikes> spikes) {
    // Spikes a reflected bullet breaks in this frame still electrocute from where they stood.
    Vector3 spikesPosition = spikes ? spikes->GetTransform().Position() : GetTransform().Position();
    co_await EndOfFrame();
    // Takes the latest position if the spikes still exist; otherwise the one saved before the wait
    // stands.
    if (spikes) spikesPosition = spikes->GetTransform().Position();
    // Points from the spikes to the character: the head is thrown along it, while the bolt faces
    // the opposite way.
    const Vector3 d = Normalized(GetTransform().Position() - spikesPosition);
    if (SceneObject* bolt = Resources::LoadTemplate("ElectricBolt")) {
        GetEngine().Pool().Spawn(*bolt, spikesPosition, LookRotation(-d));
    }
    // Has to precede the forces below: the kill runs Die, which gives the shield a body if it had
    // none, and the shield's push needs that body.
    OnHit.Raise(this, nullptr);
    if (SceneObject* b = body.Get()) {
        if (auto* sparks = b->GetComponentInChildren<ParticleSystem>()) sparks->Play();
    }
    if (SceneObject* h = head.Get()) {
        // Comes to 4000 away from the spikes and 2000 up.
        if (auto* rb = h->GetComponent<Rigidbody>()) rb->AddForce((d + kUp * kSpikesHeadLift) * kSpikesHeadForce);
    }
    if (SceneObject* s = shield.Get()) {
        if (auto* rb = s->GetComponent<Rigidbody>()) rb->AddForce(kUp * kSpikesShieldForce);
        if (auto* rb = s->GetComponentInChildren<Rigidbody>(true)) rb->AddTorque(RandomTorque(kSpikesShieldTorque));
    }
}

void Character::Die() {
    // A second report (spikes and a bullet in one frame) finds the ragdoll already loose.
    if (dead) return;
    Log::Info("character Killed");
    if (SceneObject* p = pointer.Get()) Destroy(p);
    if (auto* rb = GetComponent<Rigidbody>()) Destroy(rb);
    if (SceneObject* s = shield.Get()) {
        ThrowableShield(*s, shieldBody.value);
        if (auto* box = s->GetComponent<BoxCollider>()) {
            box->size = {1.0f, 2.0f, 0.1f};
            box->center = {0, 0, 0};
        }
        if (auto* rb = s->GetComponentInChildren<Rigidbody>(true)) rb->AddTorque(RandomTorque(kDeathShieldTorque));
    }
    Human::Die();
    if (SceneObject* s = shield.Get()) s->SetLayer(0);
}

void Character::Win() {
    if (SceneObject* p = pointer.Get()) Destroy(p);
    speed = 0.0f;
    // The walking no longer sets the velocity; without this the body would glide on.
    if (auto* rb = GetComponent<Rigidbody>()) rb->SetVelocity({0.0f, rb->Velocity().y, 0.0f});
    SetTrigger(animator, "celebrate");
    if (SceneObject* s = shield.Get()) {
        Rigidbody* rb = ThrowableShield(*s, shieldBody.value);
        rb->AddForceAtPosition(dir * kWinShieldForce, s->GetTransform().Position() + kUp * 0.3f);
        // The held shield's layer passes through the floor; thrown down, it lands on it, as at a death.
        s->SetLayer(0);
    }
}

void Character::Reflect() {
    SceneObject* r = reflector.Get();
    // The bounce moves the reflector's first child, so without one there is nothing to do.
    if (!r || r->GetTransform().ChildCount() == 0) return;
    Ref<SceneObject> plate = &r->GetTransform().GetChild(0)->Object();
    // Read once before the chain, so the offsets do not add up. From a height of 1 the plate goes
    // to 0.9, 1.07, 0.97 and back to 1, in 0.13 seconds.
    const float defY = plate->GetTransform().LocalPosition().y;
    struct Stage {
        float offset;
        float seconds;
        Ease ease;
    };
    static constexpr Stage kStages[] = {{-0.1f, 0.03f, Ease::OutQuad},
                                        {0.07f, 0.05f, Ease::InOutQuad},
                                        {-0.03f, 0.03f, Ease::InOutQuad},
                                        {0.0f, 0.02f, Ease::InOutQuad}};
    StartTweenChain(std::size(kStages), [plate, defY](std::size_t i) {
        SceneObject* o = plate.Get();
        if (!o) return Tween{};
        return TweenLocalPositionAxis(*o, 1, defY + kStages[i].offset, kStages[i].seconds, kStages[i].ease);
    });
}

VEXA_REGISTER_COMPONENT(Character, VEXA_BASE(Human), VEXA_FIELD(reflector), VEXA_FIELD(pointer),
                        VEXA_FIELD(meleeTarget));

} // namespace vexa
