/*
 * Runs one level from placement to result. Start connects the hit signals and places the level,
 * from the scene, a template or a generator, which also fills the list of enemies. Update turns
 * presses into the start of play, steering or bomb taps and admits enemies that come into range,
 * while two routines share out turns among the admitted ones and fire their bullets. Hits come
 * back through OnHit, which ends the level by Win when the enemy list is empty or by Lose when the
 * character is struck. A physics level uses the same hits and results but has no turns or
 * steering.
 */
#include "game/play/LevelManager.h"

#include "game/combat/Bullet.h"
#include "game/combat/Enemy.h"
#include "game/construction/LevelBuilder.h"
#include "game/play/CameraManager.h"
#include "game/play/Character.h"
#include "game/play/GlobalManager.h"
#include "game/play/Level.h"
#include "game/play/LevelErrorNotice.h"
#include "game/play/PhysicsPlay.h"
#include "game/play/StarsBar.h"
#include "game/play/WalkingLook.h"
#include "game/screen/PostEffect.h"
#include "game/ui/UIManager.h"
#include "platform/core/Log.h"
#include "platform/data/Resources.h"
#include "platform/input/Input.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/services/Services.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/window/Screen.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {
// The one controller reached through Instance(). It is a Ref, so it is tested for a live object
// before use.
Ref<LevelManager> instance;
} // namespace

LevelManager* LevelManager::Instance() { return instance.Get(); }

void LevelManager::Awake() {
    if (LevelManager* live = instance.Get(); live && live != this) {
        // A second controller in the scene removes itself; the live one stays the one everybody
        // reaches, including through GlobalManager.levelManager.
        duplicate = true;
        GlobalManager::GetInstance();
        Log::Info("LevelManager: a second controller removes itself");
        GetEngine().GetScene().Destroy(&Object());
        return;
    }
    instance = this;
    GlobalManager::GetInstance();
    Log::Info("LevelManager created");
    GlobalManager::levelManager = this;
}

void LevelManager::Start() {
    // A controller that has asked to be destroyed in Awake must not connect to hits or place a
    // second level, should Start still reach it.
    if (duplicate) return;
    enemies.clear();
    shootingEnemies.clear();
    // Bullet::OnHit is shared by all bullets, while the character has an OnHit of its own; both
    // lead to the same handler. The connections are kept because the lambdas hold a bare this and
    // must be cut in OnDestroy.
    bulletHits.value = Bullet::OnHit.Connect([this](Human* human, Bullet* bullet) { OnHit(human, bullet); });
    if (character) {
        characterHits.value = character->OnHit.Connect([this](Human* human, Bullet* bullet) { OnHit(human, bullet); });
    }
    // PlaceLevel can replace the character when it begins a physics level, so the old one is
    // remembered here and compared afterwards.
    Character* walker = character.Get();
    PlaceLevel();
    if (character.Get() != walker) AdoptBuiltCharacter(walker);
    if (starsBar && level) starsBar->InitLevel(level.Get());
    if (Camera* main = Camera::Main(); main && physics) {
        main->fieldOfView = kZoomFieldOfView; // a physics level is framed still: its bombs stay put
    } else if (main) {
        // The zoom is bound to the camera's object, not to the controller's, so the cancelling of
        // the controller's tweens in Lose does not stop it.
        Ref<Camera> zoomed = main;
        GetEngine()
            .GetTweens()
            .Value(main->fieldOfView, kZoomFieldOfView, kZoomSeconds,
                   [zoomed](float fov) {
                       if (Camera* c = zoomed.Get()) c->fieldOfView = fov;
                   })
            .SetEase(Ease::InOutCubic)
            .BindTo(main->Object().Id());
    }
}

// Tries the sources in order: a level already in the scene, the template of the current number,
// and a generated level only when the template has no errors to report. Then it prepares the level
// and gathers its enemies. If no level came of it, both branches below are skipped and the enemy
// list stays empty.
void LevelManager::PlaceLevel() {
    Scene& scene = GetEngine().GetScene();
    if (Level* existing = scene.FindFirst<Level>()) {
        level = existing;
    } else {
        const std::string path = "Level" + std::to_string(GlobalManager::GetCurrentLevel());
        if (SceneObject* source = Resources::LoadTemplate(path)) {
            // The builder stands beside the controller before the level is placed: a physics
            // level's blocks build their strips and decorations as they are created, in its style.
            if (!GetComponent<LevelBuilder>()) Object().AddComponent<LevelBuilder>();
            SceneObject* placed = scene.Instantiate(*source);
            level = placed->GetComponent<Level>();
            // This must come before the enemies are gathered, so that the list holds the real
            // enemies and not their placeholders. A level found in the scene is taken as it
            // stands, without this step.
            ReplacePlaceholders(*placed);
        } else if (std::vector<AssetError> errors = Resources::TemplateErrors(path); !errors.empty()) {
            // An authored level that does not load is the designer's to mend, never replaced by a
            // generated one: nothing is played and the errors are shown.
            ReportBrokenLevel(path, std::move(errors));
        } else {
            GenerateLevel();
        }
    }
    if (level && PhysicsPlay::IsPhysicsLevel(level->Object())) {
        physics = Object().AddComponent<PhysicsPlay>();
        // Begin comes first because the enemies to gather are the ones standing once the builder
        // has done its work.
        physics->Begin(*this, level->Object());
        GatherPhysicsEnemies();
    } else if (level) {
        DressWalkingLevel(level->Object());
        GatherEnemies(level->Object());
    }
    // The shooters admitted in play, and the per-frame views of them, are at most the level's
    // enemies: room for all of them now.
    shootingEnemies.reserve(enemies.size());
    admittedScratch.reserve(enemies.size());
    closeScratch.reserve(enemies.size());
    // The counter belongs to Bullet as a whole, so its value now is the baseline that
    // Reflections() subtracts: 12 at the start and 15 later gives 3 for this level.
    reflectionsAtStart = Bullet::reflectionCount;
    // Indexed by the numeric value of EnemyType, so the names must keep the enum's order. A type
    // outside 0 to 2 is left out of the counts.
    static const char* const kTypeNames[] = {"Shotgun", "Machinegun", "Club"};
    for (const Ref<Enemy>& e : enemies) {
        const int type = static_cast<int>(e->type);
        if (type >= 0 && type < 3) ++enemyCounts[kTypeNames[type]];
    }
}

// A walking level wears the look of its style: the builder's choice (the chapter's number modulo
// the five styles unless the level or the sandbox names one), as a physics level of that chapter
// and the chapter's page in the level selection do.
void LevelManager::DressWalkingLevel(SceneObject& root) {
    // A level from a template already has its builder; one found in the scene or generated may get
    // it only here.
    LevelBuilder* builder = GetComponent<LevelBuilder>();
    if (!builder) builder = Object().AddComponent<LevelBuilder>();
    const std::string folder = builder->levelStyleFolderName + std::to_string(builder->GetLevelStyleID(&root));
    WalkingLook::Dress(root, folder, mainLight.Get(), Camera::Main());
}

void LevelManager::ReportBrokenLevel(const std::string& name, std::vector<AssetError> errors) {
    // A non-empty levelErrors is also what makes Update ignore presses, so storing the list is
    // what keeps play from starting.
    levelErrors = std::move(errors);
    // The errors themselves are in the log already, each on its line with the file and JSON path.
    Log::Error("LevelManager: " + name + " cannot be played: its file has " + std::to_string(levelErrors.size()) +
               " error(s); nothing is played in its place");
    if (Canvas* c = canvas.Get()) LevelErrorNotice::Show(*c, LevelErrorNotice::Describe(name, levelErrors));
}
PhysicsPlay* LevelManager::Physics() const { return physics.Get(); }

int LevelManager::Reflections() const { return Bullet::reflectionCount - reflectionsAtStart; }

// Puts an instance of the "Enemy" template in the place of each Enemy below the level root, with
// the same position, rotation and parent. Only type and shotTime are carried over; other settings
// made on a placeholder are lost.
void LevelManager::ReplacePlaceholders(SceneObject& levelRoot) {
    SceneObject* enemySource = Resources::LoadTemplate("Enemy");
    if (!enemySource) {
        Log::Error("LevelManager: the template \"Enemy\" is missing; placeholders stay as they are");
        return;
    }
    Scene& scene = GetEngine().GetScene();
    Transform* outside = levelRoot.GetTransform().Parent();
    for (Enemy* placeholder : levelRoot.GetComponentsInChildren<Enemy>()) {
        SceneObject& marker = placeholder->Object();
        Transform& markerTransform = marker.GetTransform();
        Transform* parent = markerTransform.Parent();
        SceneObject* enemyObject = scene.Instantiate(*enemySource, markerTransform.Position(),
                                                     markerTransform.Rotation(), parent ? &parent->Object() : nullptr);
        if (Enemy* enemy = enemyObject->GetComponent<Enemy>()) {
            enemy->type = placeholder->type;
            enemy->shotTime = placeholder->shotTime;
        }
        // Moving the marker out of the level before destroying it takes it off the root's list of
        // children at once, so GatherEnemies meets only the replacement.
        markerTransform.SetParent(outside);
        scene.Destroy(&marker);
    }
}

// Only direct children of the level root are gathered. An enemy nested deeper gets no turn and
// does not count towards the win.
void LevelManager::GatherEnemies(SceneObject& levelRoot) {
    Random& random = GetEngine().Rng();
    for (Transform* child : levelRoot.GetTransform().Children()) {
        Enemy* enemy = child->Object().GetComponent<Enemy>();
        if (!enemy || child->Object().IsDestroyed()) continue;
        enemies.emplace_back(enemy);
        // The integer Range leaves out its upper end, so the yaw is -180 to 179 degrees. It
        // replaces the rotation the enemy was placed with.
        const int yaw = random.Range(-180, 180);
        child->SetEulerAngles({0, static_cast<float>(yaw), 0});
    }
}

// In a physics level the enemies stand where the builder put them (at the top of the scene for a
// moment, then under the level root), facing the camera.
void LevelManager::GatherPhysicsEnemies() {
    for (Enemy* enemy : GetEngine().GetScene().FindAll<Enemy>()) {
        if (!enemy->dead && !enemy->Object().IsDestroyed()) enemies.emplace_back(enemy);
    }
}

// The builder made the level's own character: the scene's walking one steps aside, and the
// controller listens to the new one.
void LevelManager::AdoptBuiltCharacter(Character* walker) {
    if (walker) walker->Object().SetActive(false);
    // The walking character's connection is cut before the handle is reused, so its hits no longer
    // reach this controller.
    characterHits.value.Disconnect();
    if (character) {
        characterHits.value = character->OnHit.Connect([this](Human* human, Bullet* bullet) { OnHit(human, bullet); });
    }
}

void LevelManager::GenerateLevel() {
    generated = true;
    SceneObject* base = Resources::LoadTemplate("LevelBase");
    if (!base) {
        if (std::vector<AssetError> errors = Resources::TemplateErrors("LevelBase"); !errors.empty()) {
            ReportBrokenLevel("LevelBase", std::move(errors));
        } else {
            Log::Error("LevelManager: the template \"LevelBase\" is missing; no level to play");
        }
        return;
    }
    SceneObject* placed = GetEngine().GetScene().Instantiate(*base);
    level = placed->GetComponent<Level>();
    // Numbers past the level results string's last place generate as that place does: at most
    // 96 enemies, however large the saved number (a level 2147483647 would otherwise bring
    // hundreds of millions).
    const int n = std::clamp(GlobalManager::GetCurrentLevel(), 1, kLargestGeneratedLevel);
    // The upper end is left out, hence the + 1. For level 30 the range is 9 to 25 shotguns (30 / 3
    // + 15), and the machine gun added below makes 10 to 26 enemies.
    const int count = GetEngine().Rng().Range(9, n / 3 + 15 + 1);
    for (int i = 0; i < count; ++i) GenerateEnemy(EnemyType::Shotgun);
    GenerateEnemy(EnemyType::Machinegun);
}

// Places one enemy at a random spot ahead on the track, as a direct child of the level root, where
// GatherEnemies will find it. Does nothing without the template or a placed level.
void LevelManager::GenerateEnemy(EnemyType enemyType) {
    SceneObject* source = Resources::LoadTemplate("Enemy");
    if (!source || !level) return;
    Random& random = GetEngine().Rng();
    const float x = random.Range(-6.0f, 6.0f);
    const float z = random.Range(35.0f, 130.0f);
    const int yaw = random.Range(-180, 180);
    SceneObject* placed = GetEngine().GetScene().Instantiate(*source, {x, 0.11f, z},
                                                             EulerDegrees(0, static_cast<float>(yaw), 0),
                                                             &level->Object());
    if (Enemy* enemy = placed->GetComponent<Enemy>()) {
        enemy->type = enemyType;
        // For a machine gun this sets both the wait before the next turn, 3 seconds, and the
        // length of the burst.
        enemy->shotTime = 3;
    }
}

// Without a canvas or a raycaster on it the answer is false, so each press then counts as one on
// the playing field.
bool LevelManager::HasObjectsUnderPointer(Vector2 mousePos) const {
    Canvas* c = canvas.Get();
    if (!c) return false;
    const GraphicRaycaster* raycaster = c->GetComponent<GraphicRaycaster>();
    return raycaster && !raycaster->Raycast(mousePos).empty();
}

void LevelManager::Update() {
    if (duplicate) return;
    // Tested before the early return below, so the back key still quits after the level is over or
    // when its file is broken.
    if (Input::BackKeyDown()) GetEngine().Quit();
    if (gameOver || !levelErrors.empty()) return;
    if (Input::GetMouseButtonDown(0)) {
        // Steering needs a press that began in this level; a button still held down from before it
        // does nothing until it is pressed again.
        pressBeganHere = true;
        const Vector3 pointer = Input::MousePosition();
        // Decided once at the press and kept until the next one, so a drag that began on a button
        // never steers, even after it leaves the button.
        tappedOnUI = HasObjectsUnderPointer({pointer.x, pointer.y});
        // gameStarted lets this block run once per level, so the start is reported once and one
        // turn routine is started.
        if (!tappedOnUI && !gameStarted) {
            OnLevelStarted();
            if (!physics) StartRoutine("EnemiesActivity", EnemiesActivity());
            gameStarted = true;
            if (character && !physics) character->Move();
            if (UIManager* ui = GetComponent<UIManager>()) ui->OnPlay();
        }
        // A physics level is played by tapping its bombs; the first tap may burst one too.
        if (!tappedOnUI && physics) physics->TapAt({pointer.x, pointer.y});
    }
    if (physics) return; // nobody walks, steers or takes turns in a physics level
    if (pressBeganHere && !tappedOnUI && Input::GetMouseButton(0) && character) character->FollowFinger();
    ManageEnemies();
}

// True for an enemy more than kAheadMargin in front of the character along z and nearer than
// shootingDistance. The character must exist; ManageEnemies checks that before calling.
bool LevelManager::AdmissionDistanceOk(const Enemy& enemy) const {
    const Vector3 e = enemy.GetTransform().Position();
    const Vector3 c = character->GetTransform().Position();
    return e.z > c.z + kAheadMargin && glm::distance(e, c) < shootingDistance;
}

// Adds enemies that have come into range to shootingEnemies. Admission is not taken back when the
// character walks past: an enemy leaves the list only by dying or when its object is gone.
void LevelManager::ManageEnemies() {
    if (!character) return;
    // One sorted look-up table instead of a scan of the admitted list for every enemy.
    admittedScratch.clear();
    for (const Ref<Enemy>& e : shootingEnemies) {
        if (const Enemy* admitted = e.Get()) admittedScratch.push_back(admitted);
    }
    std::sort(admittedScratch.begin(), admittedScratch.end());
    for (std::size_t i = enemies.size(); i-- > 0;) {
        Enemy* enemy = enemies[i].Get();
        if (!enemy) continue;
        // One search gives both the membership test and the place to insert. Inserting at that
        // place keeps the table sorted, which the searches for the remaining enemies depend on.
        const auto at = std::lower_bound(admittedScratch.begin(), admittedScratch.end(), enemy);
        const bool admitted = at != admittedScratch.end() && *at == enemy;
        if (!admitted && AdmissionDistanceOk(*enemy)) {
            shootingEnemies.emplace_back(enemy);
            admittedScratch.insert(at, enemy);
        }
    }
}

// Gives one admitted enemy a turn, waits, and repeats. With nobody admitted it looks again after
// one second. The routine has no end of its own and runs until it is stopped by name or with all
// the others.
Routine LevelManager::EnemiesActivity() {
    co_await WaitSeconds(kFirstTurnDelay);
    for (;;) {
        double delay = 1.0;
        // Empty references go first, because the loops below use each entry without testing it.
        // Nothing suspends between here and the choice, so the entries stay valid.
        std::erase_if(shootingEnemies, [](const Ref<Enemy>& e) { return !e; });
        if (!shootingEnemies.empty() && character) {
            std::vector<Enemy*>& close = closeScratch;
            close.clear();
            const Vector3 c = character->GetTransform().Position();
            for (const Ref<Enemy>& e : shootingEnemies) {
                if (glm::distance(e->GetTransform().Position(), c) < kCloseDistance) close.push_back(e.Get());
            }
            // Enemies within kCloseDistance are preferred; the whole admitted list is used only
            // when none is that near. Either way the list is not empty at the draw, and Range
            // never returns its upper end, so the index is valid.
            if (close.empty()) {
                for (const Ref<Enemy>& e : shootingEnemies) close.push_back(e.Get());
            }
            Enemy* chosen = close[static_cast<std::size_t>(GetEngine().Rng().Range(0, static_cast<int>(close.size())))];
            // Set before the routine is started, because EnemyShot learns from activeEnemy whose
            // turn it is.
            activeEnemy = chosen;
            // When the same enemy is drawn twice in a row, its earlier shot is stopped so that it
            // does not run on beside the new one.
            if (activeEnemy == prevEnemy) StopRoutine("EnemyShot");
            StartRoutine("EnemyShot", EnemyShot());
            prevEnemy = activeEnemy;
            if (chosen->type == EnemyType::Machinegun) {
                // Counted from the start of the turn, not from the end of the burst.
                delay = chosen->shotTime;
            } else if (level) {
                delay = GetEngine().Rng().Range(level->delayMin, level->delayMax);
            }
        }
        co_await WaitSeconds(delay);
    }
}

// One enemy's turn: aim, wait, fire, and return to the defensive pose. The enemy is copied into a
// local reference, since activeEnemy may change during a wait, and it is tested again after each
// wait because it may have died meanwhile.
Routine LevelManager::EnemyShot() {
    Ref<Enemy> e = activeEnemy;
    if (!e) co_return;
    e->PreShot();
    co_await WaitSeconds(kPreShotDelay);
    if (e && !e->dead) {
        // Counts turns, not bullets: a burst adds one here, while bulletsFired rises with each
        // bullet. The stars bar is driven by this number.
        ++shotsMade;
        PerformShot(e.Get());
        if (e) e->Shoot();
        if (starsBar) starsBar->UpdateProgress(shotsMade);
        if (e && e->type == EnemyType::Machinegun) {
            // These shots follow the one already fired: a shotTime of 3 at one shot per 0.2
            // seconds gives 15 more, 16 in all.
            const int shotsToBeMade = BurstShots(e->shotTime);
            for (int i = 0; i < shotsToBeMade; ++i) {
                co_await WaitSeconds(kBurstInterval);
                if (!e || e->dead) {
                    // The turn routine is still waiting out the dead gunner's whole shotTime.
                    // Restarting it replaces that wait with the shorter path through its first
                    // delay.
                    StopRoutine("EnemiesActivity");
                    StartRoutine("EnemiesActivity", EnemiesActivity());
                    break;
                }
                PerformShot(e.Get());
                e->Shoot();
            }
        }
    }
    co_await WaitSeconds(kToDefDelay);
    if (e && !e->dead) e->ToDef();
}

int LevelManager::BurstShots(float shotTime) {
    // In 32-bit floats, rounding halves to even: 1.5 s and 1.7 s both make 7.5 and 8.5 exactly,
    // which double precision would see as 7.4999999 and 8.5000001.
    const float shots = shotTime / kBurstInterval;
    // Both 7.5 and 8.5 therefore become 8, so 1.5 s and 1.7 s give bursts of equal length.
    return static_cast<int>(std::nearbyint(shots));
}

// Does nothing when the player has set "noVibro" or when the engine has no services.
void LevelManager::Haptic(bool heavy) const {
    if (Prefs::GetBool("noVibro")) return;
    if (Services* services = Services::Find(GetEngine())) {
        if (heavy) {
            services->GetHaptics().Heavy();
        } else {
            services->GetHaptics().Light();
        }
    }
}

// Fires one bullet from the shooter's gun towards where the character stands now. The vibration
// comes before the checks, so it is felt even if no bullet can be made.
void LevelManager::PerformShot(Enemy* shooter) {
    Haptic(false);
    // Per shot (a burst is sixteen): detail for --log-level debug, not the default log.
    Log::Debug("PerformShot");
    if (!shooter || shooter->Object().IsDestroyed() || !shooter->gun) return;
    Log::Debug("create shot");
    Transform* muzzleFrame = shooter->gun->GetTransform().GetChild(0);
    // A gun without a child to mark the muzzle fires from its own position.
    const Vector3 m = muzzleFrame ? muzzleFrame->TransformPoint({0.4f, 1, 0}) : shooter->gun->GetTransform().Position();
    SceneObject* source = Resources::LoadTemplate("Bullet");
    if (!source || !character) return;
    // The bullet comes from a pool and may have flown before, so its position and direction are
    // set anew for each shot.
    SceneObject* spawned = GetEngine().Pool().Spawn(*source, m);
    Bullet* bullet = spawned ? spawned->GetComponent<Bullet>() : nullptr;
    if (!bullet) return;
    Vector3 d = Normalized(character->GetTransform().Position() - m);
    // Height is dropped so that the step off the muzzle and the direction given to the bullet are
    // both horizontal.
    d.y = 0;
    spawned->GetTransform().SetPosition(m + 0.1f * d);
    bullet->dir = d;
    ++bulletsFired;
}

void LevelManager::OnLevelStarted() {
    if (Services* services = Services::Find(GetEngine())) {
        services->GetAnalytics().Progression(ProgressionStatus::Start,
                                             std::to_string(GlobalManager::GetCurrentLevel()));
    }
}

void LevelManager::OnLevelOver(bool completed) {
    if (Services* services = Services::Find(GetEngine())) {
        services->GetAnalytics().Progression(completed ? ProgressionStatus::Complete : ProgressionStatus::Fail,
                                             std::to_string(GlobalManager::GetCurrentLevel()));
    }
}

// Takes hits from bullets and from the character's own signal. The won test comes before Die(), so
// a character that has won is not even shown dying.
void LevelManager::OnHit(Human* human, Bullet* /*bullet*/) {
    if (!human) return;
    Character* player = character.Get();
    // A finished level stays won: a bullet still in flight or a spike cannot take it back.
    if (human == player && won) return;
    human->Die();
    if (auto* enemy = dynamic_cast<Enemy*>(human)) {
        OnEnemyDie(enemy);
    } else if (human == player) {
        Lose();
    }
}

void LevelManager::OnEnemyDie(Enemy* enemy) {
    ++enemiesKilled;
    // Empty references are removed along with the dead enemy; one left behind would keep the list
    // from becoming empty and the win from coming.
    std::erase_if(enemies, [enemy](const Ref<Enemy>& e) { return !e || e.Get() == enemy; });
    std::erase_if(shootingEnemies, [enemy](const Ref<Enemy>& e) { return !e || e.Get() == enemy; });
    // The gameOver test keeps a last enemy that falls after the loss from turning it into a win.
    if (enemies.empty() && !gameOver) Win();
}

// Stops all routines first, so no enemy fires during the celebration, then fixes the score and
// leaves saving and the panel to a delayed call.
void LevelManager::Win() {
    StopAllRoutines();
    if (character) character->Win();
    Haptic(true);
    UIManager* ui = GetComponent<UIManager>();
    if (ui && ui->inGamePanel) UIManager::FadeGO(ui->inGamePanel.Get(), 0, 1);
    gameOver = true;
    won = true;
    // Two stars is the result without a bar. An active third star makes it 3, but an inactive
    // second star is tested last and makes it 1 whatever the third shows.
    stars = 2;
    if (starsBar && starsBar->stars.size() > 2 && starsBar->stars[2] && starsBar->stars[2]->IsActiveSelf()) stars = 3;
    if (starsBar && starsBar->stars.size() > 1 && !(starsBar->stars[1] && starsBar->stars[1]->IsActiveSelf()))
        stars = 1;
    Ref<LevelManager> self = this;
    GetEngine()
        .GetTweens()
        .DelayedCall(kResultDelay,
                     [self, score = stars] {
                         LevelManager* controller = self.Get();
                         if (!controller) return;
                         Prefs::SetInt("currentScore", score);
                         GlobalManager::SaveWin(GlobalManager::GetCurrentLevel(), score);
                         if (UIManager* manager = controller->GetComponent<UIManager>()) manager->ShowWinPanel();
                         controller->OnLevelOver(true);
                     })
        .BindTo(Object().Id());
}

void LevelManager::Lose() {
    OnLevelOver(false);
    Haptic(true);
    StopRoutine("EnemiesActivity");
    // Clears what is bound to the controller before the delayed call below is made. That call is
    // not bound to it and relies on its own reference to notice that the controller is gone.
    GetEngine().GetTweens().CancelBoundTo(Object().Id());
    if (camera) camera->SetEnabled(false);
    gameOver = true;
    lost = true;
    UIManager* ui = GetComponent<UIManager>();
    if (ui && ui->inGamePanel) UIManager::FadeGO(ui->inGamePanel.Get(), 0, 1);
    FadeToBlackAndWhite();
    Ref<LevelManager> self = this;
    GetEngine().GetTweens().DelayedCall(kResultDelay, [self] {
        if (LevelManager* controller = self.Get()) {
            if (UIManager* manager = controller->GetComponent<UIManager>()) manager->Lose();
        }
    });
}

void LevelManager::FadeToBlackAndWhite() {
    Camera* main = Camera::Main();
    PostEffect* effect = main ? main->GetComponent<PostEffect>() : nullptr;
    if (!effect) return;
    Ref<PostEffect> target = effect;
    // Tied to the camera: the loss cancels the controller's own tweens, and this one must run on.
    GetEngine()
        .GetTweens()
        .Value(effect->intensity, 1.0f, kLossGreySeconds,
               [target](float blend) {
                   if (PostEffect* e = target.Get()) e->intensity = blend;
               })
        .SetEase(Ease::OutQuad)
        .BindTo(main->Object().Id());
}

// Difference of two angles in radians, taken the short way round: 3 and -3 give 6, which becomes 6
// - 6.283 = -0.283. One correction is enough when both angles lie within -pi to pi.
float LevelManager::RotationDiff(float rotation1, float rotation2) {
    float diff = rotation1 - rotation2;
    if (diff > kPi) diff -= 2 * kPi;
    else if (diff < -kPi) diff += 2 * kPi;
    return diff;
}

void LevelManager::OnDestroy() {
    // A duplicate being destroyed must leave the live controller registered, so the reference is
    // cleared only by its owner or when it is already empty.
    if (instance.Get() == this || !instance) instance = nullptr;
    bulletHits.value.Disconnect();
    characterHits.value.Disconnect();
}

} // namespace vexa

namespace vexa {
// Only these fields are registered with the component; the level, physics and enemy lists are
// filled in at run time.
VEXA_REGISTER_COMPONENT(LevelManager, VEXA_FIELD(mainLight), VEXA_FIELD(camera), VEXA_FIELD(starsBar),
                        VEXA_FIELD(canvas), VEXA_FIELD(replay), VEXA_FIELD(character));
} // namespace vexa
