#pragma once

#include "platform/core/Event.h"
#include "platform/core/Math.h"
#include "platform/core/Transient.h"
#include "platform/data/AssetError.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <map>
#include <string>
#include <vector>

namespace vexa {

class Bullet;
class CameraManager;
class Canvas;
class Character;
class Enemy;
class Human;
class Level;
class Light;
class PhysicsPlay;
class StarsBar;
enum class EnemyType;

// Runs one walking level from loading to the win or the loss: places the level (or generates
// one), waits for the first press, gives the enemies their turns, spawns their bullets and reacts
// to every kill the bullets, the kick and the spikes report.
class LevelManager : public Behaviour {
public:
    // Generated levels grow with their number up to this one (the last place of the level results
    // string); larger numbers generate as it does.
    static constexpr int kLargestGeneratedLevel = 243;
    // The live controller (set when a controller is created; empty once it is destroyed).
    static LevelManager* Instance();

    Ref<Light> mainLight;
    Ref<CameraManager> camera;
    bool gameOver = false;
    bool pause = false;
    bool gameStarted = false;
    Ref<StarsBar> starsBar;
    Ref<Canvas> canvas;
    Ref<Level> level;
    bool replay = false;
    Ref<Character> character;
    std::vector<Ref<Enemy>> shootingEnemies;

    static constexpr float kShootingDistance = 50.0f;
    static constexpr float kCloseDistance = 15.0f;
    static constexpr float kAheadMargin = 3.0f;
    static constexpr float kFirstTurnDelay = 1.0f;
    static constexpr float kPreShotDelay = 1.0f;
    static constexpr float kBurstInterval = 0.2f;
    static constexpr float kToDefDelay = 0.6f;
    static constexpr float kZoomFieldOfView = 52.0f;
    static constexpr float kZoomSeconds = 2.5f;
    static constexpr float kResultDelay = 3.0f;
    static constexpr float kLossGreySeconds = 1.0f; // the picture drains to black and white at a loss

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void GenerateLevel();
    void GenerateEnemy(EnemyType type);
    bool HasObjectsUnderPointer(Vector2 mousePos) const;
    void OnLevelStarted();
    void ManageEnemies();
    Routine EnemiesActivity();
    Routine EnemyShot();
    void PerformShot(Enemy* shooter);
    // The shots a machine gunner fires after its first: shotTime / 0.2 to the nearest whole number.
    static int BurstShots(float shotTime);
    void OnHit(Human* human, Bullet* bullet);
    void OnEnemyDie(Enemy* enemy);
    void Win();
    void Lose();
    void OnLevelOver(bool completed);
    static float RotationDiff(float rotation1, float rotation2);

    // For the summary and the autoplay player.
    const std::vector<Ref<Enemy>>& Enemies() const { return enemies; }
    Enemy* ActiveEnemy() const { return activeEnemy.Get(); }
    int ShotsMade() const { return shotsMade; }
    bool IsWon() const { return won; }
    bool IsLost() const { return lost; }
    bool IsGenerated() const { return generated; }
    int Stars() const { return stars; }
    // The level's enemies by type name, counted once the level is in place.
    const std::map<std::string, int>& EnemyCounts() const { return enemyCounts; }
    int EnemiesKilled() const { return enemiesKilled; }
    int BulletsFired() const { return bulletsFired; }
    int Reflections() const;
    // The errors of an authored level file that could not be loaded (empty when the level is in
    // place); with errors nothing is played and they are shown on the canvas.
    const std::vector<AssetError>& LevelErrors() const { return levelErrors; }
    // The physics level's play, when the placed level is one (null in walking levels).
    PhysicsPlay* Physics() const;

private:
    // ManageEnemies' sorted view of the admitted enemies, kept to reuse its storage every frame.
    std::vector<const Enemy*> admittedScratch;
    std::vector<Enemy*> closeScratch; // the turn-taking routine's list of near shooters, reused
    void PlaceLevel();
    void ReplacePlaceholders(SceneObject& levelRoot);
    void DressWalkingLevel(SceneObject& levelRoot);
    void GatherEnemies(SceneObject& levelRoot);
    void GatherPhysicsEnemies();
    void AdoptBuiltCharacter(Character* walker);
    bool AdmissionDistanceOk(const Enemy& enemy) const;
    void Haptic(bool heavy) const;
    void ReportBrokenLevel(const std::string& name, std::vector<AssetError> errors);
    // The loss's moment: the main camera's picture fades to black and white.
    void FadeToBlackAndWhite();

    float shootingDistance = kShootingDistance;
    std::vector<Ref<Enemy>> enemies;
    Ref<Enemy> prevEnemy;
    bool tappedOnUI = false;
    // A finger already down when the scene (re)loaded belongs to the scene before: it steers
    // nothing until it is lifted and a press begins here.
    bool pressBeganHere = false;
    Ref<Enemy> activeEnemy;
    int shotsMade = 0;
    bool won = false;
    bool lost = false;
    bool generated = false;
    bool duplicate = false;
    int stars = 0;
    int enemiesKilled = 0;
    int bulletsFired = 0;
    int reflectionsAtStart = 0;
    std::map<std::string, int> enemyCounts;
    std::vector<AssetError> levelErrors;
    Ref<PhysicsPlay> physics;
    Transient<EventConnection> bulletHits;
    Transient<EventConnection> characterHits;
};

} // namespace vexa
