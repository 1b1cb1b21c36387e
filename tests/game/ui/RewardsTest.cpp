/*
 * Checks what the panel controller grants when a rewarded video completes, and when the start of
 * play counts as an interstitial. A reward test picks a reward through a button handler, reports
 * one or more completions with Complete(), then reads the saved values and the widgets. The choice
 * stays in a static of the controller, so each further completion applies it again. The
 * interstitial tests move the game clock, call OnPlay() and look at lastAdTime, which changes only
 * when one was due. These statics and the attached preferences outlive a test, so TearDown puts
 * them back.
 */
#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISkinsPanel.h"
#include "game/ui/UIWinPanel.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"

#include <climits>
#include <functional>
#include <string>

namespace vexa::test {
namespace {

// The reward side of the panel controller: the controller and a switched-off level controller on
// one object (the progress store's level controller), a result panel with three stars, the
// extra-star button, the hint button with its count and a skins panel with its coin balance.
class RewardsTest : public TestScene {
protected:
    // The preferences are attached first, as the next lines already write through them. Level 4, 2
    // hints and 10 coins are the starting balances that the expected values below are counted
    // from.
    void SetUp() override {
        Prefs::Attach(prefs.get());
        Prefs::SetInt("level", 4);
        Prefs::SetInt("hints", 2);
        Prefs::SetInt("coins", 10);
        SceneObject* game = Make("GameManager");
        game->SetActive(false);
        GlobalManager::levelManager = game->AddComponent<LevelManager>();
        ui = game->AddComponent<UIManager>();

        SceneObject* result = Make("WinPanel");
        result->SetActive(false);
        winPanel = result->AddComponent<UIWinPanel>();
        for (int i = 0; i < 3; ++i) {
            SceneObject* star = Make("Star" + std::to_string(i), result);
            // The stars start hidden, so a test can tell which of them a grant has shown.
            star->SetActive(false);
            winPanel->stars.emplace_back(star);
        }
        ui->winPanel = result;
        SceneObject* extra = Make("ButtonExtraStar");
        extra->AddComponent<Image>();
        extraStar = extra->AddComponent<Button>();
        // Starts refusing taps, so that finding it interactable later proves a handler enabled it.
        extraStar->SetInteractable(false);
        ui->buttonExtraStar = extra;
        SceneObject* tip = Make("ButtonTip");
        tipCount = Make("Count", tip)->AddComponent<Text>();
        ui->buttonTip = tip;
        SceneObject* skinsObject = Make("SkinsPanel");
        skins = skinsObject->AddComponent<UISkinsPanel>();
        skins->coinsText = Make("Coins", skinsObject)->AddComponent<Text>();
        ui->skinsPanel = skinsObject;
    }
    void TearDown() override {
        GlobalManager::levelManager = {};
        GlobalManager::failsCounter = 0;
        UIManager::reward = RewardType::SkipLevel;
        UIManager::startCondition = StartCondition::Level;
        UIManager::lastAdTime = 0;
        // A skipped level leaves its delayed reload among the tweens; it is dropped before the
        // preferences are detached.
        engine.GetTweens().CancelAll();
        // The static holds a bare pointer to the fixture's store, so it is cleared before that
        // member is destroyed.
        Prefs::Attach(nullptr);
    }
    // The completion does not say which reward was earned; the controller goes by the choice made
    // before.
    void Complete() { ui->OnRWCompleted("rewarded", "", 0); }
    // Level 4's stored digit.
    static void SaveResult(int digit) {
        // The level number is the index itself, counted from 0: SaveResult(1) stores "99991999..."
        // with the 1 at index 4. The digit must be 0 to 9 to stay a single character.
        std::string results(40, '9');
        results[4] = static_cast<char>('0' + digit);
        Prefs::SetString("levels", results);
    }

    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
    UIManager* ui = nullptr;
    UIWinPanel* winPanel = nullptr;
    Button* extraStar = nullptr;
    Text* tipCount = nullptr;
    UISkinsPanel* skins = nullptr;
};

// With no handler called, the static still has the SkipLevel that TearDown restores. The level
// goes from 4 to 5 and the two failures are cleared.
TEST_F(RewardsTest, ACompletionBeforeAnyChoiceSkipsTheLevel) {
    GlobalManager::failsCounter = 2;
    Complete();
    EXPECT_EQ(Prefs::GetInt("level"), 5);
    EXPECT_EQ(GlobalManager::failsCounter, 0);
    EXPECT_EQ(engine.GetTweens().ActiveCount(), 1u) << "the reload is on its way";
}

// What each reward button chooses, and what two completions after one tap grant.
TEST_F(RewardsTest, EachChoiceIsGrantedOnEveryCompletion) {
    struct Case {
        const char* name;
        std::function<void(UIManager&)> choose;
        const char* key;
        int afterTwo;
    };
    const Case cases[] = {
        {"coins", [](UIManager& m) { m.OnShowRVForCoins(50); }, "coins", 10 + 2 * UIManager::kCoinsReward},
        {"hints", [](UIManager& m) { m.OnShowRVForHints(); }, "hints", 2 + 2 * UIManager::kHintsReward},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both balances go back to their start for each row, so that one row's grants do not count
        // in the next.
        Prefs::SetInt("coins", 10);
        Prefs::SetInt("hints", 2);
        c.choose(*ui);
        Complete();
        Complete();
        EXPECT_EQ(Prefs::GetInt(c.key), c.afterTwo);
        EXPECT_EQ(Prefs::GetInt("level"), 4) << "no level change";
    }
    // The hints row has put the saved coins back to 10 by now, but writing the preference does not
    // touch the text, which still shows the total from the coins row.
    EXPECT_EQ(skins->coinsText->GetText(), std::to_string(10 + 2 * UIManager::kCoinsReward)) << "skins panel refreshed";
    // Two completions took the count from 2 to 4, which fixes kHintsReward at 1.
    EXPECT_EQ(tipCount->GetText(), "4");
    ui->OnSkipLevel();
    EXPECT_EQ(UIManager::reward, RewardType::SkipLevel);
}

// Balances at the top of the range stay there: a grant never wraps round to a negative value.
TEST_F(RewardsTest, GrantsAndTheNextLevelStopAtTheTopOfTheRange) {
    struct Case {
        const char* name;
        std::function<void(UIManager&)> choose;
        const char* key;
    };
    const Case cases[] = {
        {"coins", [](UIManager& m) { m.OnShowRVForCoins(20); }, "coins"},
        {"hints", [](UIManager& m) { m.OnShowRVForHints(); }, "hints"},
        {"skip level", [](UIManager& m) { m.OnSkipLevel(); }, "level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One below the top: a grant of 1 reaches INT_MAX at the first completion, and the second
        // must leave it there. A larger grant already has to stop at the first.
        Prefs::SetInt(c.key, INT_MAX - 1);
        c.choose(*ui);
        Complete();
        Complete();
        EXPECT_EQ(Prefs::GetInt(c.key), INT_MAX);
    }
}

// Traced from one star: the first completion makes the score and the stored digit 2, shows
// stars[1] and enables the button; the second makes both 3 and hides the button; the third finds
// nothing left to raise.
TEST_F(RewardsTest, ExtraStarsRaiseTheScoreUpToTheGoldStars) {
    SaveResult(1);
    Prefs::SetInt("currentScore", 1);
    ui->OnExtraStar();
    Complete();
    EXPECT_EQ(Prefs::GetInt("currentScore"), 2);
    EXPECT_EQ(GlobalManager::GetLevelResults(4), 2);
    EXPECT_TRUE(winPanel->stars[1]->IsActiveSelf());
    EXPECT_FALSE(winPanel->stars[2]->IsActiveSelf());
    EXPECT_TRUE(extraStar->interactable);
    Complete();
    EXPECT_EQ(Prefs::GetInt("currentScore"), 3);
    EXPECT_EQ(GlobalManager::GetLevelResults(4), 3);
    EXPECT_FALSE(extraStar->Object().IsActiveSelf());
    for (const auto& star : winPanel->stars) EXPECT_TRUE(star->IsActiveSelf()) << "the gold stars show them all";
    Complete();
    EXPECT_EQ(Prefs::GetInt("currentScore"), 3) << "a grant past three changes nothing";
}

// The stored result is ahead of the present score here, 3 against 2. The grant brings the score up
// to 3, the stored digit remains 3 and the button goes away.
TEST_F(RewardsTest, AnExtraStarNeverLowersTheStoredResult) {
    SaveResult(3);
    Prefs::SetInt("currentScore", 2);
    ui->OnExtraStar();
    Complete();
    EXPECT_EQ(Prefs::GetInt("currentScore"), 3);
    EXPECT_EQ(GlobalManager::GetLevelResults(4), 3);
    EXPECT_FALSE(extraStar->Object().IsActiveSelf());
}

TEST_F(RewardsTest, ALoadedVideoOffersTheExtraStar) {
    ui->OnRWLoaded("rewarded");
    EXPECT_TRUE(extraStar->interactable);
}

// The interstitial timing rule at the start of play, one condition broken at a time.
TEST_F(RewardsTest, InterstitialsAreDueOnlyWhenEveryConditionHolds) {
    Prefs::SetInt("config_timeBetweenAds", 45);
    // At this scale a frame of a sixtieth of a second moves the game clock by a whole second, so
    // minutes pass in few frames.
    engine.SetTimeScale(60);
    StepFrames(125); // 125 s of game clock
    engine.SetTimeScale(1);
    // No frame is stepped in the loop below, so this one value is the time of every OnPlay()
    // there.
    const double now = engine.Clock().time;
    struct Case {
        const char* broken;
        std::function<void()> breakIt;
        bool due;
    };
    // With the clock at 125 s and a gap of 45, a last interstitial at 80 is exactly 45 s ago and
    // blocks the next, while one at 79 does not. One or two failures block it as well, none or
    // three do not.
    const Case cases[] = {
        {"none", [] {}, true},
        {"first launch", [] { Prefs::SetBool("firstLaunch", true); }, false},
        {"one failure", [] { GlobalManager::failsCounter = 1; }, false},
        {"two failures", [] { GlobalManager::failsCounter = 2; }, false},
        {"three failures", [] { GlobalManager::failsCounter = 3; }, true},
        {"no ads", [] { Prefs::SetBool("noads", true); }, false},
        {"menu start", [] { UIManager::startCondition = StartCondition::ChooseLevel; }, false},
        {"45 s ago", [now] { UIManager::lastAdTime = now - 45; }, false},
        {"46 s ago", [now] { UIManager::lastAdTime = now - 46; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.broken);
        // Each row starts from a state in which an interstitial is due, so only the condition it
        // breaks can decide the outcome.
        Prefs::SetBool("firstLaunch", false);
        Prefs::SetBool("noads", false);
        GlobalManager::failsCounter = 0;
        UIManager::startCondition = StartCondition::Level;
        UIManager::lastAdTime = 0;
        c.breakIt();
        // Read after breakIt, since two rows set lastAdTime themselves; "unchanged" must mean
        // their value, not 0.
        const double before = UIManager::lastAdTime;
        ui->OnPlay();
        EXPECT_EQ(UIManager::lastAdTime, c.due ? now : before);
    }
}

// The gap is strictly more than the saved seconds, counted in frames of the game clock: 2700 frames
// after the last interstitial is 45 s, not more, whatever the clock's rounding makes of it.
TEST_F(RewardsTest, TheNextInterstitialWaitsStrictlyMoreThanTheGap) {
    UIManager::startCondition = StartCondition::Level;
    Prefs::SetBool("firstLaunch", false);
    Prefs::SetInt("config_timeBetweenAds", 45);
    engine.SetTimeScale(60);
    StepFrames(121); // 121 s of game clock
    engine.SetTimeScale(1);
    ui->OnPlay();
    const auto first = UIManager::lastAdTime;
    ASSERT_EQ(first, engine.Clock().time);
    struct Case {
        int framesAfter;
        bool due;
    };
    int stepped = 0;
    // Counted from the first interstitial, so the loop steps 2699 frames, then 1, then 1. A
    // refused OnPlay() leaves lastAdTime alone, which keeps that count valid; the row that is due
    // moves it and therefore has to be last.
    for (const Case c : {Case{2699, false}, Case{2700, false}, Case{2701, true}}) {
        SCOPED_TRACE(c.framesAfter);
        StepFrames(c.framesAfter - stepped);
        stepped = c.framesAfter;
        ui->OnPlay();
        EXPECT_EQ(UIManager::lastAdTime != first, c.due);
    }
}

TEST_F(RewardsTest, NoInterstitialInTheFirstTwoMinutes) {
    Prefs::SetBool("firstLaunch", false);
    // With no gap to wait for and the clock at 119 s, only the two-minute rule can hold the
    // interstitial back.
    Prefs::SetInt("config_timeBetweenAds", 0);
    engine.SetTimeScale(60);
    StepFrames(119);
    engine.SetTimeScale(1);
    ui->OnPlay();
    EXPECT_EQ(UIManager::lastAdTime, 0);
}

} // namespace
} // namespace vexa::test
