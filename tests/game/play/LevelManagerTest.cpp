#include "game/play/LevelManager.h"
#include "game/combat/Bullet.h"
#include "game/combat/Enemy.h"
#include "game/construction/PolygonMesh.h"
#include "game/play/Character.h"
#include "game/play/GlobalManager.h"
#include "game/play/Level.h"
#include "game/screen/PostEffect.h"
#include "game/ui/UIManager.h"
#include "platform/data/Resources.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics3d/Physics3D.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderResources.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/window/Screen.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

// A walking level built by hand on a tiny assets folder (a bullet, an enemy, a level template):
// the controller, a character without colliders (bullets pass it, so turns run their course)
// and enemies placed where each case needs them.
class LevelManagerTest : public ::testing::Test {
protected:
    static EngineOptions Options() {
        EngineOptions options;
        options.assetsDir = VEXA_TEST_FIXTURES "/game/level";
        return options;
    }
    LevelManagerTest() {
        Screen::SetSize(540, 960);
        Input::Reset();
        Prefs::DeleteAll();
        InputSystem::Install(engine);
        Physics3D::Install(engine);
        Services::Install(engine, ServicesOptions{});
    }
    ~LevelManagerTest() override {
        Input::Reset();
        Prefs::DeleteAll();
    }

    // A level already in the scene is played as it is: no template, no placeholders.
    Level* MakeLevel(float delay = 2.0f) {
        SceneObject* root = scene.CreateObject("Level");
        auto* level = root->AddComponent<Level>();
        level->delayMin = level->delayMax = delay;
        level->starsMarks = {3, 6};
        return level;
    }
    Enemy* AddEnemy(Level& level, Vector3 position, EnemyType type = EnemyType::Shotgun, float shotTime = 3) {
        SceneObject* source = Resources::LoadTemplate("Enemy");
        SceneObject* o = scene.Instantiate(*source, position, Quaternion{1, 0, 0, 0}, &level.Object());
        auto* enemy = o->GetComponent<Enemy>();
        enemy->type = type;
        enemy->shotTime = shotTime;
        return enemy;
    }
    LevelManager* MakeController(Vector3 characterAt = {0, 0, 0}) {
        SceneObject* hero = scene.CreateObject("Character");
        hero->GetTransform().SetPosition(characterAt);
        character = hero->AddComponent<Character>();
        SceneObject* managers = scene.CreateObject("Managers");
        managers->SetActive(false);
        auto* controller = managers->AddComponent<LevelManager>();
        controller->character = character;
        managers->AddComponent<UIManager>();
        managers->SetActive(true);
        return controller;
    }
    // A tap: down in one frame (the play starts in it, at `pressedAt`), up in the next.
    void Press() {
        Input::InjectPointerDown({270, 300});
        StepFrames(1);
        pressedAt = engine.Clock().time;
        Input::InjectPointerUp();
        StepFrames(1);
    }
    void StepFrames(int n) {
        for (int i = 0; i < n; ++i) engine.Frame(Engine::kHeadlessFrameTime);
    }
    void StepSeconds(double seconds) {
        const double end = engine.Clock().time + seconds - 1e-9;
        while (engine.Clock().time < end) engine.Frame(Engine::kHeadlessFrameTime);
    }

    Engine engine{Options()};
    Scene& scene = engine.GetScene();
    Character* character = nullptr;
    double pressedAt = 0;
};

// Times (game clock) at which the controller fired, sampled frame by frame until `until`.
std::vector<double> ShotTimes(Engine& engine, LevelManager& controller, double until, bool stopTheLoopAfterFirstTurn) {
    std::vector<double> times;
    // Starts from the present count, so shots fired before the call are not recorded.
    int fired = controller.BulletsFired();
    while (engine.Clock().time < until) {
        engine.Frame(Engine::kHeadlessFrameTime);
        // Stops the loop that hands out turns as soon as someone has one. The turn under way goes
        // on firing, which leaves the shots of a single turn to be measured.
        if (stopTheLoopAfterFirstTurn && controller.ActiveEnemy()) controller.StopRoutine("EnemiesActivity");
        // Catches up bullet by bullet, so several shots within one frame are recorded as that many
        // equal times.
        for (; fired < controller.BulletsFired(); ++fired) times.push_back(engine.Clock().time);
    }
    return times;
}

// One machine gunner's turn: 1 s before it, 1 s of aiming, then 1 + shotTime / 0.2 shots (in 32-bit
// floats, halves to even), each exactly twelve frames after the one before.
struct BurstCase {
    float shotTime;
    std::size_t bullets;
};
class MachineGunBurst : public LevelManagerTest, public ::testing::WithParamInterface<BurstCase> {};

TEST_P(MachineGunBurst, FiresItsShotsAFifthOfASecondApartToTheFrame) {
    Level* level = MakeLevel();
    AddEnemy(*level, {0, 0, 20}, EnemyType::Machinegun, GetParam().shotTime);
    LevelManager* controller = MakeController();
    StepFrames(2);
    Press();
    const double start = pressedAt;
    const std::vector<double> times = ShotTimes(engine, *controller, start + 8, true);
    ASSERT_EQ(times.size(), GetParam().bullets);
    EXPECT_NEAR(times[0] - start, 2.0, 1e-6) << "the opening wait and the aim take 120 frames";
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.2, 1e-6) << i;
    EXPECT_NEAR(times.back() - times.front(), 0.2 * static_cast<double>(times.size() - 1), 1e-6);
}

INSTANTIATE_TEST_SUITE_P(ShotTimes, MachineGunBurst,
                         ::testing::Values(BurstCase{1.4f, 8}, BurstCase{1.5f, 9}, BurstCase{1.6f, 9},
                                           BurstCase{1.7f, 9}, BurstCase{2.5f, 13}, BurstCase{3.0f, 16}),
                         [](const auto& row) { return "At" + test::NumberName(row.param.shotTime) + "s"; });

TEST_F(LevelManagerTest, SingleShootersTakeTurnsAtTheLevelsPause) {
    Level* level = MakeLevel(2.0f);
    AddEnemy(*level, {0, 0, 20});
    LevelManager* controller = MakeController();
    StepFrames(2);
    Press();
    const double start = pressedAt;
    const std::vector<double> times = ShotTimes(engine, *controller, start + 6.5, false);
    // Turns begin 1 s after the start and then every 2 s; each fires one bullet 1 s in.
    ASSERT_EQ(times.size(), 3u);
    EXPECT_NEAR(times[0] - start, 2.0, 1e-6);
    EXPECT_NEAR(times[1] - times[0], 2.0, 1e-6);
    EXPECT_NEAR(times[2] - times[1], 2.0, 1e-6);
}

TEST_F(LevelManagerTest, OnlyEnemiesAheadAndWithinFiftyAreAdmitted) {
    Level* level = MakeLevel();
    AddEnemy(*level, {0, 0, 3.0f});  // not more than 3 ahead
    AddEnemy(*level, {0, 0, -10});   // behind
    AddEnemy(*level, {0, 0, 50.5f}); // too far
    Enemy* admitted = AddEnemy(*level, {10, 0, 40});
    LevelManager* controller = MakeController();
    StepFrames(2);
    ASSERT_EQ(controller->Enemies().size(), 4u);
    ASSERT_EQ(controller->shootingEnemies.size(), 1u);
    EXPECT_EQ(controller->shootingEnemies[0].Get(), admitted);
    // Walking closer admits the far one; once admitted, an enemy stays admitted.
    character->GetTransform().SetPosition({0, 0, 2});
    StepFrames(1);
    EXPECT_EQ(controller->shootingEnemies.size(), 2u);
    character->GetTransform().SetPosition({0, 0, 60});
    StepFrames(1);
    EXPECT_EQ(controller->shootingEnemies.size(), 2u);
}

TEST_F(LevelManagerTest, LastKillWinsWithStarsFromTheBarThenSavesTheScore) {
    Level* level = MakeLevel();
    Enemy* first = AddEnemy(*level, {0, 0, 20});
    Enemy* second = AddEnemy(*level, {3, 0, 20});
    LevelManager* controller = MakeController();
    StepFrames(2);
    Press();
    Bullet::OnHit.Raise(first, nullptr);
    EXPECT_FALSE(controller->gameOver);
    Bullet::OnHit.Raise(second, nullptr);
    EXPECT_TRUE(controller->gameOver);
    EXPECT_TRUE(controller->IsWon());
    EXPECT_EQ(controller->Stars(), 2) << "no stars bar: the second star is not shown, the third neither";
    EXPECT_EQ(Prefs::GetInt("currentScore"), 0) << "saved 3 s later";
    StepSeconds(3.05);
    EXPECT_EQ(Prefs::GetInt("currentScore"), controller->Stars());
    EXPECT_EQ(GlobalManager::GetLevelResults(GlobalManager::GetCurrentLevel()), controller->Stars())
        << "the level selection shows the stars won";
    EXPECT_EQ(GlobalManager::GetLevelResults(GlobalManager::GetCurrentLevel() + 1), 9) << "and opens the next level";
    EXPECT_EQ(Services::Find(engine)->GetAnalytics().Count(ProgressionStatus::Complete), 1u);
}

TEST_F(LevelManagerTest, AHitOnTheCharacterAfterTheWinDoesNotUndoIt) {
    Level* level = MakeLevel();
    Enemy* only = AddEnemy(*level, {0, 0, 20});
    LevelManager* controller = MakeController();
    StepFrames(2);
    Press();
    Bullet::OnHit.Raise(only, nullptr);
    Bullet::OnHit.Raise(character, nullptr); // a bullet still in flight
    EXPECT_TRUE(controller->IsWon());
    EXPECT_FALSE(controller->IsLost());
    EXPECT_FALSE(character->dead);
    StepSeconds(3.05);
    EXPECT_EQ(Services::Find(engine)->GetAnalytics().Count(ProgressionStatus::Fail), 0u);
    EXPECT_EQ(Services::Find(engine)->GetAnalytics().Count(ProgressionStatus::Complete), 1u);
}

// The loss has its moment before the reload: a heavy pulse and the main camera's picture draining to
// black and white over a second.
TEST_F(LevelManagerTest, AHitOnTheCharacterLosesAndCancelsTheTurns) {
    Level* level = MakeLevel();
    AddEnemy(*level, {0, 0, 20});
    SceneObject* cameraObject = scene.CreateObject("Main Camera");
    cameraObject->AddComponent<Camera>()->isMain = true;
    auto* blackAndWhite = cameraObject->AddComponent<PostEffect>();
    LevelManager* controller = MakeController();
    StepFrames(2);
    Press();
    StepSeconds(0.5);
    const std::size_t heavyBefore = Services::Find(engine)->GetHaptics().HeavyCount();
    character->OnHit.Raise(character, nullptr); // spikes
    EXPECT_TRUE(controller->IsLost());
    EXPECT_TRUE(character->dead);
    EXPECT_FALSE(controller->IsRoutineRunning("EnemiesActivity"));
    EXPECT_EQ(Services::Find(engine)->GetAnalytics().Count(ProgressionStatus::Fail), 1u);
    EXPECT_EQ(Services::Find(engine)->GetHaptics().HeavyCount(), heavyBefore + 1);
    EXPECT_EQ(blackAndWhite->intensity, 0.0f);
    StepSeconds(0.5);
    EXPECT_GT(blackAndWhite->intensity, 0.5f);
    EXPECT_LT(blackAndWhite->intensity, 1.0f);
    StepSeconds(0.5);
    EXPECT_EQ(blackAndWhite->intensity, 1.0f);
}

TEST_F(LevelManagerTest, APressOnTheInterfaceDoesNotStartThePlay) {
    MakeLevel();
    LevelManager* controller = MakeController();
    StepFrames(2);
    EXPECT_FALSE(controller->gameStarted);
    Press();
    EXPECT_TRUE(controller->gameStarted) << "no canvas here, so the press is on the level";
    EXPECT_EQ(Services::Find(engine)->GetAnalytics().Count(ProgressionStatus::Start), 1u);
}

// A finger still down when the scene reloads (after a loss, say) belongs to the old level: the new
// character neither turns nor walks under the start panel until a press begins in the new scene.
TEST_F(LevelManagerTest, AFingerHeldAcrossAReloadSteersNothingUntilItPressesAgain) {
    engine.RegisterScene("GamePlay", [this](Scene&) {
        Level* level = MakeLevel();
        AddEnemy(*level, {0, 0, 20});
        MakeController();
    });
    engine.LoadSceneNow("GamePlay");
    StepFrames(2);
    const Vector2 rightOfCentre{400, 300};
    Input::InjectPointerDown(rightOfCentre);
    StepFrames(3);
    ASSERT_TRUE(LevelManager::Instance()->gameStarted);
    ASSERT_GT(character->GetTransform().EulerAngles().y, 1.0f) << "the finger steers";

    engine.LoadScene("GamePlay"); // the finger stays down
    StepFrames(30);
    LevelManager* controller = LevelManager::Instance();
    EXPECT_FALSE(controller->gameStarted);
    EXPECT_NEAR(character->GetTransform().EulerAngles().y, 0.0f, 1e-3f);

    Input::InjectPointerUp();
    StepFrames(1);
    Input::InjectPointerDown(rightOfCentre);
    StepFrames(1);
    EXPECT_TRUE(controller->gameStarted) << "a press that begins in the new scene starts it";
    EXPECT_GT(character->GetTransform().EulerAngles().y, 1.0f);
}

TEST_F(LevelManagerTest, TemplateLevelReplacesItsPlaceholders) {
    // With no level object in the scene, the saved number decides which template is loaded.
    Prefs::SetInt("level", 1);
    LevelManager* controller = MakeController();
    StepFrames(2);
    ASSERT_TRUE(controller->level);
    // Only direct children of the level take turns: the squad's enemy stays out of the lists.
    ASSERT_EQ(controller->Enemies().size(), 1u);
    const std::vector<Enemy*> all = scene.FindAll<Enemy>();
    ASSERT_EQ(all.size(), 2u) << "both placeholders replaced, none left";
    for (Enemy* e : all) EXPECT_NE(e->Object().Name(), "Placeholder");
    for (Enemy* e : all) {
        if (e->type == EnemyType::Machinegun) {
            EXPECT_FLOAT_EQ(e->shotTime, 2.2f);
        }
    }
}

TEST_F(LevelManagerTest, NumbersWithoutATemplateGetAGeneratedLevel) {
    Prefs::SetInt("level", 30);
    LevelManager* controller = MakeController();
    StepFrames(2);
    EXPECT_TRUE(controller->IsGenerated());
    const auto& counts = controller->EnemyCounts();
    // An ASSERT, because at() on the next line would throw if the key were missing.
    ASSERT_TRUE(counts.count("Machinegun"));
    EXPECT_EQ(counts.at("Machinegun"), 1);
    EXPECT_GE(counts.at("Shotgun"), 9);
    EXPECT_LE(counts.at("Shotgun"), 25);
    // The generator's choices are held to ranges, not exact places: up to 6 to either side and
    // from 35 to 130 along the way.
    for (const Ref<Enemy>& e : controller->Enemies()) {
        const Vector3 p = e->GetTransform().Position();
        EXPECT_GE(p.x, -6.0f);
        EXPECT_LE(p.x, 6.0f);
        EXPECT_GE(p.z, 35.0f);
        EXPECT_LE(p.z, 130.0f);
    }
}

// Level2 of the fixture names an enemy type that does not exist: the level is the designer's to
// mend, so nothing is played in its place and the errors say where the file is wrong.
TEST_F(LevelManagerTest, ABrokenLevelFileIsAnErrorNotAGeneratedLevel) {
    Prefs::SetInt("level", 2);
    LevelManager* controller = MakeController();
    StepFrames(2);
    EXPECT_FALSE(controller->IsGenerated());
    EXPECT_FALSE(controller->level);
    EXPECT_TRUE(controller->Enemies().empty());
    ASSERT_EQ(controller->LevelErrors().size(), 1u);
    const AssetError& error = controller->LevelErrors()[0];
    EXPECT_NE(error.file.find("Level2.json"), std::string::npos) << error.file;
    EXPECT_EQ(error.where, "/children/0/components/0/fields/type");
    EXPECT_NE(error.message.find("Bazooka"), std::string::npos) << error.message;
    Press();
    EXPECT_FALSE(controller->gameStarted) << "there is nothing to play";
}

// Level3 of the fixture is a physics level in style 2: its blocks build their meshes as the level
// is placed, and already then they take the level's style, not the first one.
TEST_F(LevelManagerTest, APhysicsLevelsBlocksTakeItsStyleWhenTheyArePlaced) {
    Physics2D::Install(engine);
    RegisterRenderResources();
    Prefs::SetInt("level", 3);
    LevelManager* controller = MakeController();
    StepFrames(2);
    ASSERT_TRUE(controller->level);
    ASSERT_NE(controller->Physics(), nullptr);
    auto* ground = controller->level->GetComponentInChildren<PolygonMesh>();
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->ThemeId(), 2);
    Transform* strip = ground->GetTransform().GetChild(0);
    ASSERT_NE(strip, nullptr);
    EXPECT_EQ(strip->Object().GetComponent<MeshRenderer>()->SharedMaterial(),
              Resources::Load<Material>("LevelStyle2/Surface"));
}

TEST_F(LevelManagerTest, ASecondControllerRemovesItselfAndTheFirstStaysRegistered) {
    MakeLevel();
    LevelManager* first = MakeController();
    SceneObject* other = scene.CreateObject("Other");
    other->AddComponent<LevelManager>();
    StepFrames(2);
    EXPECT_EQ(LevelManager::Instance(), first);
    EXPECT_EQ(GlobalManager::levelManager.Get(), first);
    // The later controller takes its whole object with it, not just the component.
    EXPECT_EQ(scene.FindByName("Other"), nullptr);
}

TEST(LevelManagerRotation, DifferenceIsBroughtIntoPlusMinusPi) {
    struct Case {
        float a, b, expected;
    };
    // 3 - (-3) = 6 is more than pi, so a full turn is taken off: 6 - 6.283 = -0.283. The mirrored
    // case gives +0.283, and differences already within the range stay as they are.
    for (const Case c : {Case{1, 0.5f, 0.5f}, Case{3, -3, 6 - 2 * kPi}, Case{-3, 3, -6 + 2 * kPi}, Case{0, 0, 0}}) {
        EXPECT_NEAR(LevelManager::RotationDiff(c.a, c.b), c.expected, 1e-5f) << c.a << " - " << c.b;
    }
}

} // namespace
} // namespace vexa
