/*
 * Checks the saved progress and settings that the global manager creates, repairs and updates. A
 * test starts an engine with Run, may plant saved values, then calls GetInstance, which creates
 * the manager and applies defaults and corrections; Restart stands for a later launch. Level
 * results are one string with a digit per level, indexed by level number: 0 is locked, 9 is open
 * but not won, and 1 to 3 are stars.
 */
#include "game/play/GlobalManager.h"
#include "game/play/SfxModule.h"
#include "tests/game/play/ProgressStoreScene.h"

#include <fstream>
#include <string>

namespace vexa::test {
namespace {

namespace fs = std::filesystem;

using GlobalManagerTest = ProgressStoreScene;

// Builds an expected string by overwriting places in the default, so {5, '3'} gives "990003"
// followed by zeros. Indexes must stay within 0 to 243, as they are not checked.
std::string ResultsWith(std::initializer_list<std::pair<std::size_t, char>> digits) {
    std::string results = GlobalManager::DefaultLevelResults();
    for (const auto& [index, digit] : digits) results[index] = digit;
    return results;
}

TEST_F(GlobalManagerTest, FirstLaunchWritesTheDefaultsOnce) {
    Run();
    GlobalManager* manager = GlobalManager::GetInstance();
    ASSERT_NE(manager, nullptr);

    EXPECT_EQ(Prefs::GetInt("level"), 1);
    EXPECT_EQ(Prefs::GetInt("hints"), 3);
    EXPECT_EQ(Prefs::GetInt("config_timeBetweenAds"), 45);
    EXPECT_TRUE(Prefs::GetBool("joystick"));
    EXPECT_TRUE(Prefs::GetBool("firstLaunch"));
    EXPECT_TRUE(Prefs::GetBool("config_initialized"));
    const std::string levels = Prefs::GetString("levels");
    // 244 characters, indexes 0 to 243, so level 243 is the last with a place of its own.
    EXPECT_EQ(levels, "99" + std::string(242, '0'));
    EXPECT_EQ(GlobalManager::GetLevelResults(1), 9);
    EXPECT_EQ(GlobalManager::GetLevelResults(2), 0);
    EXPECT_EQ(GlobalManager::GetCurrentLevelResults(), 9);
    EXPECT_EQ(GlobalManager::lastLevel, 30) << "the fixture holds the templates Level1 to Level30";
    EXPECT_EQ(UIManager::startCondition, StartCondition::MainMenu);
    EXPECT_EQ(engine->TargetFrameRate(), 60);
    EXPECT_NE(log.find("creating singleton instance____________++++++"), std::string::npos);

    // One instance, kept across scene loads, carrying the sound player.
    EXPECT_EQ(GlobalManager::GetInstance(), manager);
    EXPECT_EQ(GlobalManager::sfx(), manager->GetComponent<SfxModule>());
    engine->RegisterScene("Next", [](Scene&) {});
    engine->LoadScene("Next");
    StepFrames(2);
    EXPECT_EQ(GlobalManager::GetInstance(), manager);
    // The second search starts one character past the first match; finding nothing means the
    // creation was logged once.
    EXPECT_EQ(log.find("creating singleton instance", log.find("creating singleton instance") + 1), std::string::npos);
}

TEST_F(GlobalManagerTest, SecondRunKeepsWhatThePlayerHas) {
    Run();
    GlobalManager::GetInstance();
    // The planted values differ from the defaults of 3 hints and 45 seconds, so a second launch
    // that rewrote the defaults would show.
    Prefs::SetInt("hints", 1);
    GlobalManager::SaveLevelResults(2, 9);
    Prefs::SetInt("config_timeBetweenAds", 60);

    Restart();
    // Static state outlives the engine, so it is moved off MainMenu to show that creating the
    // manager sets it again.
    UIManager::startCondition = StartCondition::Level;
    GlobalManager::GetInstance();
    EXPECT_FALSE(Prefs::GetBool("firstLaunch"));
    EXPECT_EQ(Prefs::GetInt("hints"), 1);
    EXPECT_EQ(Prefs::GetInt("config_timeBetweenAds"), 60);
    EXPECT_EQ(Prefs::GetString("levels"), ResultsWith({{1, '9'}, {2, '9'}}));
    EXPECT_EQ(UIManager::startCondition, StartCondition::MainMenu);
}

TEST_F(GlobalManagerTest, LevelBelowOneBecomesOne) {
    for (const int saved : {0, -3, 7}) {
        Run();
        // Has to be stored before GetInstance, since the correction is made when the manager is
        // created.
        Prefs::SetInt("level", saved);
        GlobalManager::GetInstance();
        EXPECT_EQ(GlobalManager::GetCurrentLevel(), saved > 0 ? saved : 1) << saved;
    }
}

// lastLevel over resource folders of `templates` level files, Level1 up.
struct LastLevelCase {
    const char* name;
    int templates;
    int expected;
};

class LastLevel : public ProgressStoreScene, public ::testing::WithParamInterface<LastLevelCase> {};

TEST_P(LastLevel, IsTheEndOfTheUnbrokenRunFromLevel10) {
    const fs::path assets = folder / "assets";
    fs::create_directories(assets / "Resources");
    fs::copy_file(FixtureAssets() / "Resources/GlobalManager.json", assets / "Resources/GlobalManager.json");
    for (int n = 1; n <= GetParam().templates; ++n) {
        // The temporary stream closes at the end of the statement, so each file is complete before
        // the engine looks for it.
        std::ofstream(assets / "Resources" / ("Level" + std::to_string(n) + ".json")) << R"({"name": "L"})";
    }
    Run(assets);
    GlobalManager::GetInstance();
    EXPECT_EQ(GlobalManager::lastLevel, GetParam().expected);
}

// Without a Level10 the answer is 9, with it 10, and 140 files still give 137, the upper limit.
INSTANTIATE_TEST_SUITE_P(Templates, LastLevel,
                         ::testing::Values(LastLevelCase{"NoLevel10", 9, 9}, LastLevelCase{"Level10Only", 10, 10},
                                           LastLevelCase{"PastTheCatalogue", 140, 137}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(GlobalManagerTest, ResultsStringWritesOneDigitInPlace) {
    Run();
    GlobalManager::GetInstance();
    // With no string saved, the write has to start from the default and then change one digit.
    Prefs::DeleteKey("levels");
    GlobalManager::SaveLevelResults(5, 3);
    EXPECT_EQ(Prefs::GetString("levels"), ResultsWith({{5, '3'}}));
    EXPECT_EQ(GlobalManager::GetLevelResults(5), 3);

    // Outside the string: read as locked, and the string never grows.
    GlobalManager::SaveLevelResults(244, 3);
    GlobalManager::SaveLevelResults(-1, 3);
    EXPECT_EQ(Prefs::GetString("levels"), ResultsWith({{5, '3'}}));
    EXPECT_EQ(GlobalManager::GetLevelResults(244), 0);
    EXPECT_EQ(GlobalManager::GetLevelResults(-1), 0);
    // 243 is the last valid index and is locked by default, unlike 244, which has no place at all.
    EXPECT_EQ(GlobalManager::GetLevelResults(243), 0);

    // A character that is no digit reads as locked.
    Prefs::SetString("levels", ResultsWith({{5, 'x'}}));
    EXPECT_EQ(GlobalManager::GetLevelResults(5), 0);
}

TEST_F(GlobalManagerTest, AWinKeepsTheBestStarsAndOpensTheNextLevel) {
    Run();
    GlobalManager::GetInstance();
    struct Case {
        std::string before;
        int level, stars;
        std::string after;
    };
    // A 9 is a state and not a score, so a first win replaces it with 2 although 2 is smaller. The
    // next level becomes 9 only if it holds no stars yet: a 1 stays, a 0 or an unreadable
    // character is replaced. For the largest int, level + 1 would overflow, so the range has to be
    // checked before the next level is computed.
    const Case cases[] = {
        {ResultsWith({{1, '9'}}), 1, 2, ResultsWith({{1, '2'}, {2, '9'}})},           // first win
        {ResultsWith({{1, '2'}, {2, '9'}}), 1, 3, ResultsWith({{1, '3'}, {2, '9'}})}, // better
        {ResultsWith({{1, '3'}, {2, '1'}}), 1, 1, ResultsWith({{1, '3'}, {2, '1'}})}, // worse kept
        {ResultsWith({{7, '0'}, {8, 'x'}}), 7, 3, ResultsWith({{7, '3'}, {8, '9'}})}, // chosen, not reached
        {ResultsWith({{243, '9'}}), 243, 3, ResultsWith({{243, '3'}})},               // the last place
        {ResultsWith({}), 244, 3, ResultsWith({})},                                   // no place
        {ResultsWith({}), 2147483647, 3, ResultsWith({})},
    };
    for (const Case& c : cases) {
        Prefs::SetString("levels", c.before);
        GlobalManager::SaveWin(c.level, c.stars);
        EXPECT_EQ(Prefs::GetString("levels"), c.after) << "level " << c.level << ", " << c.stars << " stars";
    }
}

TEST_F(GlobalManagerTest, ResultsStringShorterThanTheLevelsIsReplacedByTheDefault) {
    Run();
    GlobalManager::GetInstance();
    ASSERT_EQ(GlobalManager::lastLevel, 30);
    // Shorter than the 30 levels found in the assets, so the whole string counts as unusable.
    Prefs::SetString("levels", "93333333333333333333"); // 20 characters
    EXPECT_EQ(GlobalManager::GetLevelResults(1), 0) << "reads see the default";
    EXPECT_EQ(GlobalManager::GetLevelResults(0), 9);
    GlobalManager::SaveLevelResults(2, 1);
    // The write starts from the default, so none of the old threes survive.
    EXPECT_EQ(Prefs::GetString("levels"), ResultsWith({{2, '1'}}));
}

TEST_F(GlobalManagerTest, SavedVolumeIsRestoredWhenThereIsOne) {
    Run();
    // Zero is a real saved volume and must not be mistaken for a missing one.
    Prefs::SetFloat("vol", 0);
    GlobalManager::GetInstance();
    EXPECT_EQ(AudioListener::Volume(), 1) << "restored before the first frame, not at creation";
    StepFrames(1);
    EXPECT_EQ(AudioListener::Volume(), 0);

    Restart();
    Prefs::DeleteKey("vol");
    // 0.5 differs from both 0 and the initial 1, so a fallback value written over it would be
    // noticed.
    AudioListener::SetVolume(0.5f);
    GlobalManager::GetInstance();
    StepFrames(1);
    EXPECT_EQ(AudioListener::Volume(), 0.5f) << "never saved: the engine's volume stays";
}

struct VersionCase {
    const char* description;
    float version;
};

// Needs no scene, as the function works on the text alone. One digit is read, so 12.1 gives 1; a
// repeated prefix is skipped, and text that does not then start with a digit gives 0.
TEST(GlobalManagerVersion, LeadingDigitAfterThePhonePrefix) {
    const VersionCase cases[] = {{"iPhone OS 9.3", 9},
                                 {"iPhone OS 12.1", 1},
                                 {"Linux 6.1.0", 0},
                                 {"iPhone OS iPhone OS 7", 7},
                                 {"", 0},
                                 {"8.0", 8}};
    for (const VersionCase& c : cases)
        EXPECT_EQ(GlobalManager::GetIOSVersion(c.description), c.version) << c.description;
}

} // namespace
} // namespace vexa::test
