#include "game/bot/AutoPlayer.h"

#include "game/combat/Bullet.h"
#include "game/combat/Enemy.h"
#include "game/objects/Spikes.h"
#include "game/play/Character.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelManager.h"
#include "game/play/PhysicsPlay.h"
#include "platform/input/Input.h"
#include "platform/physics3d/BoxCollider.h"
#include "platform/physics3d/Physics.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Layers.h"
#include "platform/window/Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace vexa {

namespace {
// Heading from `from` to `to` on the ground, radians from +z towards +x.
float HeadingTo(Vector3 from, Vector3 to) { return std::atan2(to.x - from.x, to.z - from.z); }

// Distance from `point` to the ray starting at `origin` along `direction` (unit, on the ground),
// behind the origin only: how well a shooter at `point` explains a bullet at `origin`.
float DistanceBehind(Vector3 point, Vector3 origin, Vector3 direction) {
    const Vector3 back = -direction;
    const Vector3 offset{point.x - origin.x, 0, point.z - origin.z};
    const float along = offset.x * back.x + offset.z * back.z;
    if (along < 0) return std::numeric_limits<float>::infinity();
    const Vector3 closest = origin + back * along;
    return std::hypot(point.x - closest.x, point.z - closest.z);
}
} // namespace

float AutoPlayer::FingerXForHeading(float heading, int screenWidth) {
    const float a = std::clamp(heading, -Character::kMaxSteerAngle, Character::kMaxSteerAngle);
    return static_cast<float>(screenWidth / 2) + a * Character::kSteerPixelsPerRadian;
}

Enemy* AutoPlayer::ChooseTarget(const LevelManager& controller, const Character& character, bool* incoming) {
    return ChooseTargetAmong(character.GetEngine().GetScene().FindAll<Bullet>(), controller, character, incoming);
}

Enemy* AutoPlayer::ChooseTargetAmong(const std::vector<Bullet*>& bullets, const LevelManager& controller,
                                     const Character& character, bool* incoming) {
    if (incoming) *incoming = false;
    const Vector3 me = character.GetTransform().Position();
    // A bullet on its way to us: the shooter is the living enemy closest behind it.
    Enemy* shooter = nullptr;
    float nearestBullet = std::numeric_limits<float>::infinity();
    for (Bullet* bullet : bullets) {
        if (bullet->IsReflected() || bullet->IsOver()) continue;
        const Vector3 d = Normalized(Vector3{bullet->dir.x, 0, bullet->dir.z});
        if (d == Vector3{0, 0, 0}) continue;
        const Vector3 p = bullet->GetTransform().Position();
        const float distance = std::hypot(p.x - me.x, p.z - me.z);
        if (distance >= nearestBullet) continue;
        float best = 2.0f; // metres off the bullet's line that still count
        Enemy* candidate = nullptr;
        for (const Ref<Enemy>& e : controller.Enemies()) {
            if (!e || e->dead) continue;
            const float off = DistanceBehind(e->GetTransform().Position(), p, d);
            if (off < best) {
                best = off;
                candidate = e.Get();
            }
        }
        if (candidate) {
            nearestBullet = distance;
            shooter = candidate;
        }
    }
    if (shooter) {
        if (incoming) *incoming = true;
        return shooter;
    }
    // Nobody is shooting: face whoever is aiming at us.
    Enemy* aiming = controller.ActiveEnemy();
    return aiming && !aiming->dead ? aiming : nullptr;
}

namespace {
// How far ahead (metres) a hazard at `point` lies on the walk along unit `dir` from `from`, or
// infinity when the walk passes it by more than `clearance`.
float HazardAhead(Vector3 from, Vector3 dir, Vector3 centre, Vector3 extents, float clearance) {
    // Step along the walk and test the hazard's footprint, grown by the clearance.
    for (float d = 0; d <= 7.0f; d += 0.25f) {
        const Vector3 p = from + dir * d;
        if (std::abs(p.x - centre.x) <= extents.x + clearance && std::abs(p.z - centre.z) <= extents.z + clearance) {
            return d;
        }
    }
    return std::numeric_limits<float>::infinity();
}

// The footprint of a spikes block: its collider's box, else its transform's.
struct Hazard {
    Vector3 centre;
    Vector3 extents;
};

// Where the spikes are, looked up once per decision: every heading tried is tested against them.
void FindHazards(const std::vector<Spikes*>& spikesFound, std::vector<Hazard>& out) {
    out.clear();
    for (Spikes* spikes : spikesFound) {
        const Transform& t = spikes->GetTransform();
        Hazard hazard{t.Position(), t.LossyScale() * 0.5f};
        if (auto* box = spikes->GetComponent<BoxCollider>()) {
            hazard.centre = t.TransformPoint(box->center);
            hazard.extents = glm::abs(box->size * t.LossyScale()) * 0.5f;
        }
        out.push_back(hazard);
    }
}

// Distance to the first spikes or wall on the walk along `heading`.
float DangerAhead(const Character& character, const std::vector<Hazard>& hazards, std::uint32_t wallMask,
                  float heading) {
    const Vector3 me = character.GetTransform().Position();
    const Vector3 dir{std::sin(heading), 0, std::cos(heading)};
    float nearest = std::numeric_limits<float>::infinity();
    for (const Hazard& hazard : hazards) {
        nearest = std::min(nearest, HazardAhead(me, dir, hazard.centre, hazard.extents, 0.7f));
    }
    // Walls: a ray at chest height from just before the shield (the figure's own colliders are behind).
    RaycastHit hit;
    for (float side : {-0.45f, 0.45f}) {
        const Vector3 offset{std::cos(heading) * side, 0, -std::sin(heading) * side};
        if (Physics::Raycast(me + offset + Vector3{0, 1.0f, 0} + dir * 1.2f, dir, hit, 3.0f, wallMask) &&
            hit.collider && !hit.collider->GetComponentInParent<Human>()) {
            nearest = std::min(nearest, hit.distance + 1.2f);
        }
    }
    return nearest;
}
} // namespace

float AutoPlayer::SafeHeading(const Character& character, float wanted, bool urgent) {
    return SafeHeadingAmong(character.GetEngine().GetScene().FindAll<Spikes>(), character, wanted, urgent);
}

float AutoPlayer::SafeHeadingAmong(const std::vector<Spikes*>& spikes, const Character& character, float wanted,
                                   bool urgent) {
    const float limit = Character::kMaxSteerAngle;
    wanted = std::clamp(wanted, -limit, limit);
    const float keepAway = urgent ? 1.5f : 4.0f; // metres of warning a hazard needs
    static std::vector<Hazard> hazards;          // reused, so a steady frame allocates nothing
    FindHazards(spikes, hazards);
    const std::uint32_t wallMask = Layers::GetMask({"Default"});
    if (DangerAhead(character, hazards, wallMask, wanted) > keepAway) return wanted;
    // Try headings further and further from the wanted one, alternating sides.
    for (float turn = 0.15f; turn <= 2 * limit; turn += 0.15f) {
        for (float candidate : {wanted - turn, wanted + turn}) {
            if (candidate < -limit || candidate > limit) continue;
            if (DangerAhead(character, hazards, wallMask, candidate) > keepAway) return candidate;
        }
    }
    return wanted;
}

void AutoPlayer::LookAround(Scene& scene) {
    scene.FindAllListed(bulletsSeen);
    scene.FindAllListed(spikesSeen);
}

void AutoPlayer::Update() {
    LevelManager* controller = LevelManager::Instance();
    if (!controller || (!controller->character && !controller->Physics())) return;
    const double now = GetEngine().Clock().unscaledTime;
    if (seen.Get() != controller) {
        // A new level (a reload): lift the finger and look at it for a moment first.
        if (pressed) Input::InjectPointerUp();
        pressed = false;
        seen = controller;
        levelSeenAt = now;
        plan.clear();
        planned = false;
        nextTap = 0;
        releaseAt = -1;
        return;
    }
    if (controller->Physics()) {
        PlayPhysicsLevel(*controller, now);
        return;
    }
    const int width = Screen::Width();
    const float y = static_cast<float>(Screen::Height()) * fingerHeight;
    if (controller->gameOver) {
        if (pressed) Input::InjectPointerUp();
        pressed = false;
        return;
    }
    if (!pressed) {
        if (now - levelSeenAt < startDelay) return;
        Input::InjectPointerDown({static_cast<float>(width / 2), y});
        pressed = true;
        return;
    }
    Character& character = *controller->character;
    float heading = 0; // nobody to face: walk straight on
    bool incoming = false;
    LookAround(GetEngine().GetScene());
    if (Enemy* target = ChooseTargetAmong(bulletsSeen, *controller, character, &incoming)) {
        heading = HeadingTo(character.GetTransform().Position(), target->GetTransform().Position());
    }
    heading = SafeHeadingAmong(spikesSeen, character, heading, incoming);
    Input::InjectPointerMove({FingerXForHeading(heading, width), y});
}

void AutoPlayer::PlayPhysicsLevel(LevelManager& controller, double now) {
    if (releaseAt >= 0 && BombPlanner::IsDue(releaseAt, now)) {
        Input::InjectPointerUp();
        releaseAt = -1;
    }
    if (controller.gameOver) return;
    if (!planned) {
        if (now - levelSeenAt < startDelay) return;
        planned = true;
        const EngineOptions& options = GetEngine().Options();
        BombPlanner::Setup setup{GlobalManager::GetCurrentLevel(), options.seed, options.assetsDir, Screen::Width(),
                                 Screen::Height()};
        BombPlanner planner;
        plan = planner.Plan(setup, now, controller.Physics()->LiveBombScreenPoints());
    }
    if (releaseAt < 0 && nextTap < plan.size() && BombPlanner::IsDue(plan[nextTap].time, now)) {
        Input::InjectPointerDown(plan[nextTap].screen);
        releaseAt = plan[nextTap].time + BombPlanner::kTapHold;
        ++nextTap;
    }
}

VEXA_REGISTER_COMPONENT(AutoPlayer, VEXA_FIELD(startDelay), VEXA_FIELD(fingerHeight));

} // namespace vexa
