/*
 * Carries a physics level from its building to its end for the level controller. Begin comes
 * first: it has the builder process the root, then collects the bounds, bodies and bombs the other
 * methods read. TapAt bursts a bomb and restarts the settling clock; Update kills whoever fell and
 * then uses that clock and the rest test to decide on a loss. LateUpdate keeps the camera framed
 * on the stored bounds. The stats stand apart from the instance: they are differences between
 * running counters and a base shared by the whole file.
 */
#include "game/play/PhysicsPlay.h"

#include "game/combat/Enemy.h"
#include "game/construction/LevelBuilder.h"
#include "game/objects/Bomb.h"
#include "game/objects/Bonus.h"
#include "game/objects/PropKill.h"
#include "game/objects/Teleport.h"
#include "game/play/CameraManager.h"
#include "game/play/Character.h"
#include "game/play/LevelCheck.h"
#include "game/play/LevelManager.h"
#include "game/play/StarsBar.h"
#include "platform/core/BitCast.h"
#include "platform/core/Log.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/Rigidbody2D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/window/Screen.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

// Counter readings when the stats were last reset.
struct StatsBase {
    int teleports = 0;
    int bombs = 0;
    int brokenJoints = 0;
    int deadEnemies = 0;
};
// One base serves all callers because the counters belong to classes or to the scene, not to a
// PhysicsPlay; resetting it moves the zero for everyone who reads the stats.
StatsBase statsBase;

// A scene without a physics world reads as zero broken joints.
int BrokenJoints(const Scene& scene) {
    const Physics2D* world = Physics2D::Find(scene.GetEngine());
    return world ? static_cast<int>(world->BrokenJointCount()) : 0;
}

int DeadEnemies(const Scene& scene) {
    int dead = 0;
    for (const Enemy* e : scene.FindAll<Enemy>()) dead += e->dead ? 1 : 0;
    return dead;
}

} // namespace

bool PhysicsPlay::IsPhysicsLevel(const SceneObject& root) { return LevelCheck::IsPhysicsLevel(root); }

void PhysicsPlay::Begin(LevelManager& levelController, SceneObject& root) {
    controller = &levelController;
    // The base is taken before the builder runs, so anything the building adds to the counters
    // belongs to this level.
    ResetStats(GetEngine().GetScene());
    // The side view stands still: the walking camera's follower is off for good.
    if (CameraManager* follower = levelController.camera.Get()) follower->SetEnabled(false);
    LevelBuilder* builder = levelController.GetComponent<LevelBuilder>();
    // A builder already beside the controller is reused, so beginning again adds no second one.
    if (!builder) builder = levelController.Object().AddComponent<LevelBuilder>();
    builder->ProcessLevel(root);

    // The frame and the rest test take every collider and body the level has now (the replacements
    // stand at the top of the scene for a moment before they join the root).
    Scene& scene = GetEngine().GetScene();
    // The first collider replaces the bounds instead of growing them, or the box held before would
    // stay part of the level. Colliders spanning y 0 to 2 and -1 to 1 give -1 to 2.
    bool first = true;
    for (const Collider2D* collider : scene.FindAll<Collider2D>()) {
        if (collider->IsTrigger() || collider->Object().IsDestroyed()) continue;
        const Bounds b = collider->GetBounds();
        if (first) {
            levelBounds = Bounds::FromMinMax(b.Min(), b.Max());
            first = false;
        } else {
            levelBounds.Encapsulate(b.Min());
            levelBounds.Encapsulate(b.Max());
        }
    }
    for (Rigidbody2D* body : scene.FindAll<Rigidbody2D>()) {
        if (!body->Object().IsDestroyed()) bodies.emplace_back(body);
    }
    for (Bomb* bomb : scene.FindAll<Bomb>()) {
        if (!bomb->Object().IsDestroyed()) bombs.emplace_back(bomb);
    }
    // Every bonus a body picks up is a coin.
    bonusTaken.value =
        Bonus::Collect.Connect([](bool /*black*/) { Prefs::SetInt("coins", Prefs::GetInt("coins") + 1); });
    // Framed here as well as in LateUpdate, so the view already fits when Begin returns.
    FrameLevel();
    Log::Info("physics level: " + std::to_string(bombs.size()) + " bombs, " + std::to_string(bodies.size()) +
              " bodies");
}

// Filters the bombs in their stored order; a reference whose bomb is gone is skipped like an
// exploded one.
std::vector<Bomb*> PhysicsPlay::LiveBombs() const {
    std::vector<Bomb*> live;
    for (const Ref<Bomb>& bomb : bombs) {
        if (bomb && !bomb->HasExploded()) live.push_back(bomb.Get());
    }
    return live;
}

std::vector<Vector2> PhysicsPlay::LiveBombScreenPoints() const {
    std::vector<Vector2> points;
    const Camera* view = Camera::Main();
    if (!view) return points;
    for (const Bomb* bomb : LiveBombs()) {
        const Vector3 p = view->WorldToScreenPoint(bomb->GetTransform().Position());
        points.push_back({p.x, p.y});
    }
    return points;
}

// Counts by the same condition as LiveBombs without building a list, since the stalemate check
// asks on every frame of play. Keep the two conditions alike.
int PhysicsPlay::LiveBombCount() const {
    return static_cast<int>(
        std::count_if(bombs.begin(), bombs.end(), [](const Ref<Bomb>& bomb) { return bomb && !bomb->HasExploded(); }));
}

Vector2 PhysicsPlay::ScreenToLevel(Vector2 screen) {
    const Camera* view = Camera::Main();
    if (!view) return screen;
    const Ray ray = view->ScreenPointToRay({screen.x, screen.y, 0});
    // A ray almost parallel to the level's plane would divide by nearly zero below, so its origin
    // is used as it is.
    if (std::abs(ray.direction.z) < 1e-6f) return {ray.origin.x, ray.origin.y};
    // Solves origin.z + s * direction.z = 0 for s: an origin z of -20.7 with a direction z of 0.9
    // gives s = 23.
    const Vector3 p = ray.GetPoint(-ray.origin.z / ray.direction.z);
    return {p.x, p.y};
}

bool PhysicsPlay::TapAt(Vector2 screen) {
    LevelManager* c = controller.Get();
    if (!c || c->gameOver) return false;
    const Vector2 at = ScreenToLevel(screen);
    Collider2D* hits[8];
    const int count = Physics2D::OverlapCircleNonAlloc(at, kFingerRadius, hits);
    for (int i = 0; i < count; ++i) {
        // The collider touched may sit on a child of the bomb, so the search goes up through the
        // parents. The first unexploded bomb ends the loop: one tap bursts one bomb.
        Bomb* bomb = hits[i]->Object().GetComponentInParent<Bomb>();
        if (!bomb || bomb->HasExploded()) continue;
        bomb->Explode();
        ++bombsUsed;
        // The time limit and the rest timer both restart, so the level gets its full settling time
        // after the latest bomb.
        lastBombAt = GetEngine().Clock().time;
        restingFor = 0;
        if (StarsBar* bar = c->starsBar.Get()) bar->UpdateProgress(bombsUsed);
        return true;
    }
    return false; // bodies, chain links and empty space do nothing
}

void PhysicsPlay::Update() {
    LevelManager* c = controller.Get();
    if (!c || c->gameOver) return;
    KillFallen();
    // Asked again because a death in KillFallen can end the game, and a finished level must not be
    // lost on top of that.
    if (!c->gameOver) CheckForStalemate();
}

void PhysicsPlay::KillFallen() {
    LevelManager* c = controller.Get();
    // With the lowest block's underside at -1, the line is at -5.
    const float floorY = levelBounds.Min().y - kFallDepth;
    const auto fallen = [floorY](const Human* h) { return h && !h->dead && h->GetTransform().Position().y < floorY; };
    // The controller's list shrinks as enemies die: find one at a time.
    for (;;) {
        // The search restarts after each kill. It ends because the test skips the dead, so
        // KillByProp has to leave its victim dead or off the list.
        Enemy* lost = nullptr;
        for (const Ref<Enemy>& e : c->Enemies()) {
            if (fallen(e.Get())) {
                lost = e.Get();
                break;
            }
        }
        if (!lost) break;
        KillByProp(*lost);
    }
    if (Character* player = c->character.Get(); fallen(player)) KillByProp(*player);
}

bool PhysicsPlay::BodiesAtRest() const {
    for (const Ref<Rigidbody2D>& ref : bodies) {
        const Rigidbody2D* body = ref.Get();
        // Bodies that are gone, not dynamic, not simulated or asleep count as resting.
        if (!body || body->BodyType() != RigidbodyType2D::Dynamic || !body->Simulated() || !body->IsAwake()) continue;
        // A body that dropped out of the level keeps falling and would hold up the rest test.
        if (body->Object().GetTransform().Position().y < levelBounds.Min().y - kFallDepth) continue; // gone
        // Either motion is enough: 0.04 metres per second with a spin of 10 degrees per second is
        // still moving.
        if (glm::length(body->Velocity()) > kRestSpeed || std::abs(body->AngularVelocity()) > kRestSpin) return false;
    }
    return true;
}

void PhysicsPlay::CheckForStalemate() {
    LevelManager* c = controller.Get();
    if (!c->gameStarted || LiveBombCount() > 0 || c->Enemies().empty()) return;
    const double since = GetEngine().Clock().time - lastBombAt;
    // Rest has to be unbroken: a single moving frame sets the timer back to zero.
    restingFor = BodiesAtRest() ? restingFor + GetEngine().Clock().deltaTime : 0.0f;
    // Bodies that come to rest 3 seconds after the last bomb lose the level at about 4; one that
    // keeps spinning loses it at 12.
    if (restingFor >= kRestSeconds || since >= kSettleLimit) {
        Log::Info("physics level: every bomb used, enemies left");
        c->Lose();
    }
}

// Takes the larger of the distances that fit the height and the width. With a field of view of 90,
// aspect 2, extents 9.2 by 4.2 and a top share of 0.2, the half sizes are 10 and 5, the distances
// 5 / 0.8 = 6.25 and 10 / 2 = 5. The camera stands 6.25 back and 1.25 above the centre, so the
// view runs from -5 to 7.5 and its lower 80 percent holds the level's -5 to 5.
Vector3 PhysicsPlay::FramingPosition(const Bounds& level, float fieldOfView, float aspect, float topShare) {
    const float tanHalf = std::tan(fieldOfView * 0.5f * kPi / 180.0f);
    // At most half, which also keeps the divisor 1 - share at 0.5 or more.
    const float share = std::clamp(topShare, 0.0f, 0.5f);
    const float halfHeight = level.extents.y + kFrameMargin;
    const float halfWidth = level.extents.x + kFrameMargin;
    // The band below the heads-up row is (1 - share) of the view's height, and its middle lies
    // share * the view's half-height below the view's centre: the camera stands that much higher.
    const float distance =
        std::max(halfHeight / (tanHalf * (1.0f - share)), halfWidth / (tanHalf * std::max(aspect, 0.1f)));
    return {level.center.x, level.center.y + distance * tanHalf * share, -distance};
}

// A scale factor of 2 on a screen 2400 pixels high gives 720 / 2400 = 0.3. A screen without height
// gives 0 instead of a division by zero.
float PhysicsPlay::HeadsUpShare(float scaleFactor, float screenHeight) {
    return screenHeight > 0 ? std::clamp(kHeadsUpHeight * scaleFactor / screenHeight, 0.0f, 0.5f) : 0.0f;
}

void PhysicsPlay::LateUpdate() { FrameLevel(); }

void PhysicsPlay::FrameLevel() {
    // Looked up once: finding the main camera walks the scene.
    if (!camera) camera = Camera::Main();
    if (!camera) return;
    // Framed for the zoomed-in view the controller eases to; the blocks' depth stays in front of it.
    const LevelManager* c = controller.Get();
    const Canvas* hud = c ? c->canvas.Get() : nullptr;
    const float topShare = hud ? HeadsUpShare(hud->ScaleFactor(), static_cast<float>(Screen::Height())) : 0.0f;
    const float aspect = camera->Aspect();
    Transform& t = camera->GetTransform();
    // The world version catches anything else that moved the camera; the other values catch a new
    // screen shape, canvas scale or level.
    if (framed.cameraVersion != 0 && framed.camera == camera->Id() && t.WorldVersion() == framed.cameraVersion &&
        SameBits(framed.aspect, aspect) && SameBits(framed.topShare, topShare) && SameBits(framed.level, levelBounds)) {
        return;
    }
    Vector3 at = FramingPosition(levelBounds, LevelManager::kZoomFieldOfView, aspect, topShare);
    at.z -= 0.7f;
    t.SetPosition(at);
    // The identity rotation looks straight along z, which FramingPosition assumes.
    t.SetRotation(Quaternion{1, 0, 0, 0});
    // The version is read after both setters, since they change it; an earlier reading would not
    // match next frame and the camera would be framed again each time.
    framed = {camera->Id(), aspect, topShare, levelBounds, t.WorldVersion()};
}

void PhysicsPlay::ResetStats(const Scene& scene) {
    statsBase = {Teleport::transfers, Bomb::explosions, BrokenJoints(scene), DeadEnemies(scene)};
}

PhysicsLevelStats PhysicsPlay::ReadStats(const Scene& scene) {
    PhysicsLevelStats stats;
    stats.teleports = Teleport::transfers - statsBase.teleports;
    stats.bombsUsed = Bomb::explosions - statsBase.bombs;
    stats.brokenJoints = BrokenJoints(scene) - statsBase.brokenJoints;
    const std::vector<Enemy*> enemies = scene.FindAll<Enemy>();
    stats.enemiesKilled = DeadEnemies(scene) - statsBase.deadEnemies;
    // The controller's flags decide when there is one. Without it, a level is won once the kills
    // since the reset equal the enemies found, say 3 of 3; a scene without enemies stays at
    // "none".
    if (const LevelManager* c = LevelManager::Instance()) {
        stats.outcome = c->IsWon() ? "won" : c->IsLost() ? "lost" : "none";
    } else if (!enemies.empty() && stats.enemiesKilled == static_cast<int>(enemies.size())) {
        stats.outcome = "won";
    }
    return stats;
}

VEXA_REGISTER_COMPONENT(PhysicsPlay);

} // namespace vexa
