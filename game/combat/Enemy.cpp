#include "game/combat/Enemy.h"

#include "game/combat/ObjectTweens.h"
#include "game/play/Character.h"
#include "platform/core/BitCast.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"

#include <cmath>
#include <iterator>

namespace vexa {

namespace {

// Of a - 360, a and a + 360, the one nearest to `from`: turning there is the short way round.
float NearestTurn(float from, float a) {
    float best = a;
    // Looks one full turn either way, which is enough while a lies within 540 degrees of from.
    // With from 350 and a 10, the distances are 340 for 10, 700 for -350 and 20 for 370, so 370
    // wins.
    for (float candidate : {a - 360.0f, a + 360.0f}) {
        if (std::fabs(candidate - from) < std::fabs(best - from)) best = candidate;
    }
    return best;
}

struct RecoilStage {
    float angle; // degrees relative to the local z angle at the start of the recoil
    float seconds;
    Ease ease;
};
constexpr RecoilStage kRecoilRoll[] = {{8, 0.1f, Ease::OutQuad},
                                       {-5, 0.13f, Ease::InOutQuad},
                                       {2, 0.1f, Ease::OutQuad},
                                       {0, 0.1f, Ease::OutQuad}};
constexpr float kRecoilSide = 0.05f;
constexpr float kRecoilSideSeconds = 0.1f;

} // namespace

VEXA_REGISTER_ENUM(EnemyType, Shotgun, Machinegun, Club);

void Enemy::Start() {
    if (!target) target = Object().GetScene().FindFirst<Character>();
    // What follows dresses the enemy as a machine gunner; the other types keep the look they have
    // in the scene.
    if (type != EnemyType::Machinegun) return;
    if (auto* skin = GetComponentInChildren<SkinnedMeshRenderer>(true)) {
        auto materials = skin->SharedMaterials();
        // Slot 1 is written next, so a skin with fewer than two materials is grown first; longer
        // lists keep their further slots.
        if (materials.size() < 2) materials.resize(2);
        materials[1] = Resources::Load<Material>("AdvancedCharsMat");
        skin->SetSharedMaterials(std::move(materials));
    }
    if (SceneObject* g = gun.Get()) {
        Transform* muzzle = g->GetTransform().GetChild(0);
        Transform* machinePart = muzzle ? muzzle->GetChild(0) : nullptr;
        if (machinePart) machinePart->Object().SetActive(true);
    }
}

float Enemy::AimHeading() const {
    // Needs a target: both callers test it first. The heading is measured about y from the +z
    // axis, so a target straight along +x gives 90 degrees, and 135 with the offset.
    const Vector3 f = Normalized(target->GetTransform().Position() - GetTransform().Position());
    return std::atan2(f.x, f.z) * kRad2Deg + kAimOffset;
}

void Enemy::PreShot() {
    // The name is the handle by which ToDef and Die end the turning; a change here has to be made
    // there too.
    StartRoutine("Watch", Watch());
    GetEngine().GetTweens().CancelBoundTo(Object().Id());
    if (Animator* a = animator.Get()) {
        a->SetEnabled(true);
        a->SetTrigger("preshot");
    }
    SceneObject* s = shield.Get();
    if (!s || !target) return;
    const float from = body ? body->GetTransform().EulerAngles().z : GetTransform().EulerAngles().z;
    // The shield leans by a third of the heading: with the body's z angle at 0 and a heading of
    // 135, the tilt is 45 degrees.
    const float tilt = NearestTurn(from, AimHeading()) / 3.0f;
    Vector3 euler = s->GetTransform().EulerAngles();
    euler.z = tilt;
    // Tied to the shield, not to the enemy: ending the turn lets a tilt in progress finish.
    TweenRotation(*s, EulerDegrees(euler), kShieldTiltSeconds, Ease::InOutQuad);
}

Routine Enemy::Watch() {
    co_await NextPhysicsStep();
    for (;;) {
        // Tested on each step, so the routine idles without a target and resumes if one is set.
        if (target) {
            Transform& t = GetTransform();
            Vector3 euler = t.EulerAngles();
            // The heading is worked out afresh each step, so a moving target is followed. For a
            // fixed goal 100 degrees away the turn covers 10, then 9, then 8.1 degrees, slowing as
            // it closes in.
            const float goal = NearestTurn(euler.y, AimHeading());
            euler.y += (goal - euler.y) * kWatchRate;
            t.SetEulerAngles(euler);
        }
        co_await NextPhysicsStep();
    }
}

void Enemy::Shoot() {
    Log::Debug("enemy shoot!!"); // per shot, like the lines of PerformShot
    GetEngine().GetTweens().CancelBoundTo(Object().Id());
    if (Animator* a = animator.Get()) a->SetTrigger("shot");
    if (SceneObject* effect = shotEffect.Get()) {
        effect->SetActive(true);
        if (auto* flash = effect->GetComponentInChildren<ParticleSystem>()) {
            flash->Stop(true);
            flash->Play(true);
        }
    }
}

void Enemy::ToDef() {
    StopRoutine("Watch");
    GetEngine().GetTweens().CancelBoundTo(Object().Id());
}

void Enemy::HitShield() {
    SceneObject* s = shield.Get();
    if (!s) return;
    Ref<SceneObject> plate = s;
    const float side = s->GetTransform().LocalPosition().x;
    TweenLocalPositionAxis(*s, 0, side + kRecoilSide, kRecoilSideSeconds, Ease::OutQuad).OnComplete([plate] {
        if (SceneObject* o = plate.Get()) {
            // Read when the outward slide has ended, so the way back starts there: from 0.2 the
            // plate goes to 0.25 and returns to 0.2.
            const float x = o->GetTransform().LocalPosition().x;
            TweenLocalPositionAxis(*o, 0, x - kRecoilSide, kRecoilSideSeconds, Ease::InOutQuad);
        }
    });
    // Read once, before the chain starts, so that all stages count from the same angle: a roll of
    // 10 goes to 18, 5, 12 and back to 10. The roll runs alongside the slide, as one writes
    // rotation and the other position.
    const float roll = s->GetTransform().LocalEulerAngles().z;
    StartTweenChain(std::size(kRecoilRoll), [plate, roll](std::size_t i) {
        SceneObject* o = plate.Get();
        if (!o) return Tween{};
        const RecoilStage& stage = kRecoilRoll[i];
        return TweenLocalRotation(*o, EulerDegrees(0, 0, roll + stage.angle), stage.seconds, stage.ease);
    });
}

void Enemy::Die() {
    StopRoutine("Watch");
    Rigidbody* gunBody = nullptr;
    Vector3 torque{0, 0, 0};
    if (SceneObject* g = gun.Get()) {
        if ((gunBody = g->GetComponentInChildren<Rigidbody>(true))) {
            gunBody->isKinematic = false;
            Random& rng = GetEngine().Rng();
            const float x = rng.Range(-kGunTorque, kGunTorque);
            const float y = rng.Range(-kGunTorque, kGunTorque);
            const float z = rng.Range(-kGunTorque, kGunTorque);
            torque = {x, y, z};
            gunBody->AddForce(Vector3{0, 1, 0} * kGunLift);
        }
    }
    Human::Die();
    // The drawn torque, applied to a gun of a few kilograms, would spin it thousands of turns a
    // second and it would thrash the body it falls from (and sink through the floor): it gives the
    // tumble's axis and share of kGunSpin instead. Set after the ragdoll, which starts at rest.
    if (gunBody) gunBody->SetAngularVelocity(torque * (kGunSpin / kGunTorque));
}

void Enemy::LateUpdate() {
    if (dead) return;
    SceneObject* g = gun.Get();
    SceneObject* right = handRight.Get();
    SceneObject* left = handLeft.Get();
    if (!g || !right || !left) return;
    g->GetTransform().SetPosition(right->GetTransform().Position());
    AimGun(g->GetTransform(), left->GetTransform().Position());
}

// The idle sway moves both hands alike, so the direction between them mostly keeps its bits from
// frame to frame: LookAt's rotation is a function of that direction, the up axis and the parent's
// rotation alone, so with all of them and the gun's local rotation as the last aim left them, LookAt
// would set the same local rotation again and is passed by.
void Enemy::AimGun(Transform& gunTransform, Vector3 leftHand) {
    const Vector3 direction = leftHand - gunTransform.Position();
    const Transform* parent = gunTransform.Parent();
    const Quaternion parentRotation = parent ? parent->Rotation() : Quaternion{1, 0, 0, 0};
    if (aim.kept && parent == aim.parent && SameBits(direction, aim.direction) &&
        SameBits(parentRotation, aim.parentRotation) && SameBits(gunTransform.LocalRotation(), aim.localRotation)) {
        return;
    }
    gunTransform.LookAt(leftHand, {0, 1, 0});
    aim = {true, direction, parent, parentRotation, gunTransform.LocalRotation()};
}

VEXA_REGISTER_COMPONENT(Enemy, VEXA_BASE(Human), VEXA_FIELD(type), VEXA_FIELD(target), VEXA_FIELD(gun),
                        VEXA_FIELD(shotEffect), VEXA_FIELD_RANGE(shotTime, 0, 600)); // a burst counts shots from it

} // namespace vexa
