/*
 * Plays out single shots between the game's real Character and Enemy templates, loaded from the
 * shipped assets instead of being built by hand. Place() puts a template into the scene, Shoot()
 * spawns and aims a bullet from the enemy's muzzle, and StepSeconds() lets the flight happen.
 * Anyone struck is noted by name in `struck` and dies at once, so the list gives both the victims
 * and their order. One test turns the shield towards the gunman, the other leaves that side open.
 */
#include "game/combat/Bullet.h"
#include "game/combat/Enemy.h"
#include "game/play/Character.h"
#include "platform/data/Resources.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/physics3d/Rigidbody.h"
#include "platform/scene/Engine.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vexa::test {
namespace {

// The game's own templates and physics settings: an enemy fires at the player as the level
// controller does, and the shield sends the bullet back into it.
class Duel : public ::testing::Test {
protected:
    static EngineOptions Options() {
        EngineOptions options;
        options.assetsDir = VEXA_SOURCE_ASSETS;
        return options;
    }
    Duel() {
        Physics3D::Install(engine);
        hits = Bullet::OnHit.Connect([this](Human* h, Bullet*) {
            struck.push_back(h->Object().Name());
            h->Die();
        });
    }
    // Gives null when the template does not load, so tests assert on the result before using it.
    SceneObject* Place(const char* path, Vector3 position, float yaw) {
        SceneObject* source = Resources::LoadTemplate(path);
        if (!source) return nullptr;
        return Instantiate(*source, position, EulerDegrees(0, yaw, 0));
    }
    // The level controller's shot: from the muzzle frame's point (0.4, 1, 0), flat, at the character.
    Bullet* Shoot(Enemy& enemy, Character& target) {
        const Vector3 muzzle = enemy.gun->GetTransform().GetChild(0)->TransformPoint({0.4f, 1, 0});
        Vector3 d = Normalized(target.GetTransform().Position() - muzzle);
        // The height is dropped after normalizing, so a shot at a lower target is slightly slower
        // than full speed: with 10 across and 1 down, d has length 10 / sqrt(101), about 0.995.
        d.y = 0;
        SceneObject* b = engine.Pool().Spawn(*Resources::LoadTemplate("Bullet"), muzzle);
        auto* bullet = b->GetComponent<Bullet>();
        // Starts 0.1 ahead of the muzzle along the shot.
        b->GetTransform().SetPosition(muzzle + 0.1f * d);
        bullet->dir = d;
        enemy.Shoot();
        return bullet;
    }
    void StepSeconds(double seconds) {
        const double end = engine.Clock().time + seconds - 1e-9;
        while (engine.Clock().time < end) engine.Frame(Engine::kHeadlessFrameTime);
    }

    Engine engine{Options()};
    EventConnection hits;
    std::vector<std::string> struck;
};

TEST_F(Duel, TheShieldSendsTheEnemysBulletBackIntoIt) {
    SceneObject* hero = Place("Character", {0, 0, 0}, 0);
    SceneObject* gunman = Place("Enemy", {1.5f, 0, 12}, 180);
    ASSERT_TRUE(hero && gunman) << "the game's templates did not load; see the log";
    auto* character = hero->GetComponent<Character>();
    auto* enemy = gunman->GetComponent<Enemy>();
    StepSeconds(0.5);
    // Shield up towards the gunman, as a player would hold it.
    const Vector3 toEnemy = gunman->GetTransform().Position() - hero->GetTransform().Position();
    // Yaw is measured from +z towards +x, hence atan2(x, z). Here it is atan2(1.5, 12), about 7
    // degrees.
    hero->GetTransform().SetEulerAngles({0, std::atan2(toEnemy.x, toEnemy.z) * kRad2Deg, 0});
    enemy->PreShot();
    // Gives the enemy time to turn and settle, since Shoot() takes the muzzle point from the pose
    // of that moment.
    StepSeconds(1.0);
    Bullet* bullet = Shoot(*enemy, *character);
    StepSeconds(0.3);
    EXPECT_TRUE(bullet->IsReflected());
    // Comparing the whole list also rules out a hit on the hero and a second hit on the enemy.
    ASSERT_EQ(struck, (std::vector<std::string>{"Enemy"}));
    EXPECT_TRUE(enemy->dead);
    EXPECT_FALSE(character->dead);
    // The gun comes loose and tumbles.
    StepSeconds(0.2);
    EXPECT_FALSE(enemy->gun->GetComponent<Rigidbody>()->isKinematic);
}

TEST_F(Duel, AnUnguardedSideTakesTheBullet) {
    SceneObject* hero = Place("Character", {0, 0, 0}, 0);
    // The gunman stands on the hero's +x side while the hero still faces +z, so the shield is not
    // between them.
    SceneObject* gunman = Place("Enemy", {8, 0, 0}, -90);
    ASSERT_TRUE(hero && gunman);
    auto* character = hero->GetComponent<Character>();
    StepSeconds(0.5);
    Bullet* bullet = Shoot(*gunman->GetComponent<Enemy>(), *character);
    StepSeconds(0.3);
    EXPECT_FALSE(bullet->IsReflected());
    ASSERT_EQ(struck, (std::vector<std::string>{"Character"}));
    EXPECT_TRUE(character->dead);
}

} // namespace
} // namespace vexa::test
