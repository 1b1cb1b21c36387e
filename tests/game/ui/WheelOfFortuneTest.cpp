/*
 * Checks the prize wheel on three levels: the mapping from angle to prize, a spin running on the
 * engine clock, and the payout with its effect on the surrounding panels. The fixture wires wheel,
 * result panel, skins panel and panel controller together in one headless scene. A spin normally
 * begins with OnSpin() asking for a rewarded video; the tests call RotateRandom(), ProvideCoins()
 * or ProvideGift() directly to enter the chain at a later point. The number of spins decides
 * whether a payout leaves the wheel open or closes it. Level controller, reward type and log
 * capture are static state, which TearDown() resets between tests.
 */
#include "game/ui/WheelOfFortune.h"
#include "game/combat/Enemy.h"
#include "game/play/GlobalManager.h"
#include "game/play/LevelManager.h"
#include "game/ui/UIManager.h"
#include "game/ui/UISkinsPanel.h"
#include "game/ui/UIWinPanel.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/render/Animator.h"
#include "platform/scene/Engine.h"
#include "platform/services/Services.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

namespace vexa::test {
namespace {

TEST(WheelPrizes, EveryDrawFromZeroLandsInItsSegment) {
    std::map<int, int> counts;
    // Counts every whole-degree draw once, with kMaxAdd itself excluded, so the result is exact
    // and needs no random numbers.
    for (int add = WheelOfFortune::kMinAdd; add < WheelOfFortune::kMaxAdd; ++add) {
        ++counts[WheelOfFortune::PrizeOf(static_cast<float>(add % 360))];
    }
    // Gift, 10 and 20 each cover 59 whole degrees, for example 31 to 89 for the gift. The 2400
    // draws make six full turns and 240 degrees more. That rest passes the gift and the 10 once
    // again but not the 20, hence 7 x 59 = 413 against 6 x 59 = 354. All other draws pay 5.
    EXPECT_EQ(counts, (std::map<int, int>{{WheelOfFortune::kGift, 413}, {5, 1220}, {10, 413}, {20, 354}}));
}

TEST(WheelPrizes, BoundariesPayFiveCoins) {
    struct Case {
        float z;
        int prize;
    };
    // The special segments exclude both of their ends: 30 and 90 pay 5, while 30.5 and 89.5 are
    // the gift. The value 89.99999 also pays 5, so a stop that misses a boundary by float rounding
    // counts as lying on it.
    for (const Case& c :
         {Case{0, 5}, Case{30, 5}, Case{30.5f, WheelOfFortune::kGift}, Case{89.5f, WheelOfFortune::kGift}, Case{90, 5},
          Case{90.5f, 5}, Case{89.99999f, 5}, Case{150, 5}, Case{150.5f, 20}, Case{209.5f, 20}, Case{210, 5},
          Case{270, 5}, Case{270.5f, 10}, Case{330, 5}, Case{359.9f, 5}, Case{240, 5}}) {
        EXPECT_EQ(WheelOfFortune::PrizeOf(c.z), c.prize) << c.z;
    }
}

TEST(WheelPrizes, TheArrowTicksAtEachSegmentBoundaryAndAtZero) {
    struct Case {
        float z;
        int index;
    };
    // Unlike the prizes, a boundary belongs to the segment that begins there: 29.9 is still 0 and
    // 30 is 1. The stretch around zero has two indexes, 6 before and 0 after it, so passing zero
    // changes the index although both sides pay the same.
    for (const Case& c : {Case{0, 0}, Case{29.9f, 0}, Case{30, 1}, Case{89.9f, 1}, Case{90, 2}, Case{329.9f, 5},
                          Case{330, 6}, Case{359.9f, 6}}) {
        EXPECT_EQ(WheelOfFortune::TickIndex(c.z), c.index) << c.z;
    }
}

// The result panel with its wheel (disc, arrow, spin and no-thanks buttons, coin text), the next
// and retry buttons, and a skins panel; the panel controller and a switched-off level controller
// on one object, reached as the progress store's level controller, as the gift needs.
class WheelOfFortuneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Attach(prefs.get());
        Prefs::SetInt("coins", 30);
        // Headless advertising: a video asked for is ready in the next frame.
        Services::Install(engine, ServicesOptions{});
        Scene& scene = engine.GetScene();
        SceneObject* game = scene.CreateObject("GameManager");
        // Off before its components are added, so the level controller can be found through
        // GlobalManager without starting a level.
        game->SetActive(false);
        GlobalManager::levelManager = game->AddComponent<LevelManager>();
        ui = game->AddComponent<UIManager>();

        SceneObject* result = Make("WinPanel", nullptr);
        winPanel = result->AddComponent<UIWinPanel>();
        winPanel->buttonNext = Make("ButtonNext", result);
        winPanel->buttonRetry = Make("ButtonRetry", result);
        SceneObject* wheelObject = Make("WheelOfFortune", result);
        winPanel->wheelOfFortune = wheelObject;
        wheel = wheelObject->AddComponent<WheelOfFortune>();
        // The result panel and the wheel are active while they are being built, so their
        // components exist before these references are set. Tests that depend on what opening does
        // must switch the wheel off and on again.
        wheel->winPanel = winPanel;
        wheel->wheel = Make("Wheel", wheelObject);
        wheel->arrow = Make("Pointer", wheelObject);
        wheel->arrow->GetTransform().SetPosition({300, 700, 0});
        SceneObject* spin = Make("ButtonSpin", wheelObject);
        spin->AddComponent<Image>();
        spin->AddComponent<Button>();
        wheel->buttonSpin = spin;
        wheel->buttonNoThanks = Make("ButtonNoThanks", wheelObject);
        wheel->coinsText = Make("Coins", result)->AddComponent<Text>();
        wheel->coinsText->GetTransform().SetPosition({500, 900, 0});
        ui->winPanel = result;

        SceneObject* skinsObject = Make("SkinsPanel", nullptr);
        // Must be off from the start: the gift test takes this panel becoming active as the sign
        // that the gift has opened it.
        skinsObject->SetActive(false);
        skins = skinsObject->AddComponent<UISkinsPanel>();
        SceneObject* back = Make("ButtonBack", skinsObject);
        back->AddComponent<Image>();
        skins->buttonBack = back->AddComponent<Button>();
        ui->skinsPanel = skinsObject;
        // One frame lets the newly added components start, which also fills in the coin text the
        // first test reads.
        engine.Frame(Engine::kHeadlessFrameTime);
    }
    void TearDown() override {
        GlobalManager::levelManager = {};
        // The tests take SkipLevel as the value before a spin, so a Wheel left by one test would
        // spoil the next.
        UIManager::reward = RewardType::SkipLevel;
        // The captured string is local to a test body and already gone here, so the capture must
        // end before anything else is logged.
        Log::SetCapture(nullptr);
        // Pending delayed calls are dropped while the store is still attached; none may run once
        // Prefs points to nothing.
        engine.GetTweens().CancelAll();
        Prefs::Attach(nullptr);
    }
    SceneObject* Make(const std::string& name, SceneObject* parent) {
        SceneObject* o = engine.GetScene().CreateObject(name, parent);
        o->AddComponent<RectTransform>();
        return o;
    }
    void StepSeconds(double seconds) {
        const double end = engine.Clock().time + seconds - 1e-9;
        while (engine.Clock().time < end) engine.Frame(Engine::kHeadlessFrameTime);
    }
    bool WheelOpen() const { return winPanel->wheelOfFortune->IsActiveSelf(); }
    // Both buttons must be visible; they appear together when the wheel closes.
    bool NextShown() const { return winPanel->buttonNext->IsActiveSelf() && winPanel->buttonRetry->IsActiveSelf(); }

    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
    UIManager* ui = nullptr;
    UIWinPanel* winPanel = nullptr;
    WheelOfFortune* wheel = nullptr;
    UISkinsPanel* skins = nullptr;
};

// The spin is offered only once a rewarded video is ready to grant it; asking without one leaves
// the wheel as it was, "No thanks" included.
TEST_F(WheelOfFortuneTest, SpinIsOfferedOnlyWithAVideoReady) {
    EXPECT_EQ(wheel->coinsText->GetText(), "30");
    Button* spin = wheel->buttonSpin->GetComponent<Button>();
    // Reopened with its buttons wired, as the result panel opens it.
    wheel->Object().SetActive(false);
    wheel->Object().SetActive(true);
    StepSeconds(1.1);
    EXPECT_FALSE(spin->interactable) << "no video has been asked for";
    // A refused spin must leave no trace: the reward type stays as it was and "No thanks" remains.
    wheel->OnSpin();
    EXPECT_EQ(UIManager::reward, RewardType::SkipLevel);
    EXPECT_TRUE(wheel->buttonNoThanks->IsActiveSelf());

    Services::Find(engine)->GetAdvertising().LoadRewarded();
    StepSeconds(0.1);
    EXPECT_TRUE(spin->interactable) << "offered once the video is ready";
    wheel->OnSpin();
    EXPECT_EQ(UIManager::reward, RewardType::Wheel);
    EXPECT_FALSE(wheel->buttonNoThanks->IsActiveSelf());
    // The button is disabled as soon as the offer is taken, so a second press cannot ask for
    // another video.
    EXPECT_FALSE(spin->interactable);
}

// A video closed before its end grants no spin: the player gets "No thanks" and the offer back.
// One watched to the end turns the wheel, and its closing changes nothing.
TEST_F(WheelOfFortuneTest, AVideoClosedEarlyGivesTheWheelBack) {
    Button* spin = wheel->buttonSpin->GetComponent<Button>();
    Services::Find(engine)->GetAdvertising().LoadRewarded();
    StepSeconds(0.1);
    wheel->OnSpin();
    ASSERT_FALSE(wheel->buttonNoThanks->IsActiveSelf());
    // "No thanks" returns within this call, while the spin offer is given up to 1.1 s to come
    // back.
    ui->OnRWClosed("rewarded");
    EXPECT_TRUE(wheel->buttonNoThanks->IsActiveSelf());
    StepSeconds(1.1);
    EXPECT_TRUE(spin->interactable);

    wheel->OnSpin();
    // Stands in for the granted reward, which comes before the video's closing. The same closing
    // call as above must now find the wheel turning and do nothing.
    wheel->RotateRandom();
    ui->OnRWClosed("rewarded");
    EXPECT_FALSE(wheel->buttonNoThanks->IsActiveSelf()) << "the wheel is turning";
}

// The spin lasts 0.003 s per degree turned and pays what the stopping angle says.
TEST_F(WheelOfFortuneTest, ASpinTurnsForItsAngleAndPaysTheStoppingSegment) {
    std::string log;
    Log::SetCapture(&log);
    const double start = engine.Clock().time;
    wheel->RotateRandom();
    EXPECT_EQ(wheel->numberOfSpins, 1);
    double stoppedAfter = -1;
    // The wheel reports its stop through the log, so the first frame with a prize line marks the
    // end. The limit of 10 s lies above the longest spin.
    while (engine.Clock().time - start < 10 && stoppedAfter < 0) {
        engine.Frame(Engine::kHeadlessFrameTime);
        if (log.find("PRIZE: ") != std::string::npos) stoppedAfter = engine.Clock().time - start;
    }
    // The shortest spin of 600 degrees takes 600 x 0.003 = 1.8 s, and 9 s would be 3000 degrees.
    ASSERT_GT(stoppedAfter, 1.79);
    ASSERT_LT(stoppedAfter, 9.0);
    const float z = wheel->WheelAngle();
    const double turned = stoppedAfter / WheelOfFortune::kSecondsPerDegree;
    // The wheel starts at 0, so the degrees turned and the final angle may differ only by full
    // turns; the 3600 adds ten of them and leaves the remainder unchanged. With 999 turned and a
    // stop at 280, 4319 leaves 359, one degree short of a full turn.
    const double offBy = std::fmod(turned - z + 3600.0, 360.0);
    // Stopping is noticed only at the end of a frame. Seven degrees either way allow for 7 x 0.003
    // = 0.021 s.
    EXPECT_TRUE(offBy < 7 || offBy > 353) << "turned about " << turned << " degrees, stopped at " << z;
    const int prize = WheelOfFortune::PrizeOf(z);
    if (prize == WheelOfFortune::kGift) {
        EXPECT_NE(log.find("PRIZE: gift!"), std::string::npos);
    } else {
        EXPECT_NE(log.find("PRIZE: " + std::to_string(prize) + " coins"), std::string::npos) << log;
        EXPECT_EQ(Prefs::GetInt("coins"), 30 + prize);
    }
}

// The arrow ticks in every frame whose angle is in another segment than the frame before's
// (boundaries and passes through 0°), and in no other frame.
TEST_F(WheelOfFortuneTest, TheArrowTicksWheneverTheSegmentChanges) {
    // Nothing here uses up the trigger, so it stays set until the test resets it and can be read
    // after the frame.
    auto* animator = wheel->arrow->AddComponent<Animator>();
    std::string log;
    Log::SetCapture(&log);
    wheel->RotateRandom();
    int previous = WheelOfFortune::TickIndex(wheel->WheelAngle());
    int ticks = 0, expected = 0, frames = 0;
    while (log.find("PRIZE: ") == std::string::npos && frames < 600) {
        engine.Frame(Engine::kHeadlessFrameTime);
        ++frames;
        const int index = WheelOfFortune::TickIndex(wheel->WheelAngle());
        const bool ticked = animator->IsTriggerSet("tick");
        // Reset after every reading, so that each frame's answer covers that frame alone.
        animator->ResetTrigger("tick");
        if (log.find("PRIZE: ") != std::string::npos) break; // the stopping frame ends the ticking first
        EXPECT_EQ(ticked, index != previous) << "frame " << frames;
        ticks += ticked ? 1 : 0;
        expected += index != previous ? 1 : 0;
        previous = index;
    }
    // From 0 to 600 the boundaries lie at 30, 90, 150 and so on up to 570, ten in all; the pass
    // through 360 adds another tick.
    EXPECT_GE(ticks, 10) << "a spin of at least 600 degrees passes ten boundaries";
    EXPECT_EQ(ticks, expected);
    for (int i = 0; i < 5; ++i) engine.Frame(Engine::kHeadlessFrameTime);
    EXPECT_FALSE(animator->IsTriggerSet("tick")) << "no ticks once the wheel stands";
}

TEST_F(WheelOfFortuneTest, CoinsFlyToTheBalanceAndTheSecondPayoutClosesTheWheel) {
    winPanel->buttonNext->SetActive(false);
    winPanel->buttonRetry->SetActive(false);
    // Set by hand because ProvideCoins() is called without a spin; 1 stands for the first payout
    // and 2 for the last.
    wheel->numberOfSpins = 1;
    wheel->buttonNoThanks->SetActive(false);
    wheel->ProvideCoins(20);
    EXPECT_EQ(Prefs::GetInt("coins"), 50) << "saved at once";
    EXPECT_EQ(wheel->coinsText->GetText(), "30") << "shown when the coins arrive";
    StepSeconds(1.05);
    EXPECT_EQ(wheel->coinsText->GetText(), "50");
    EXPECT_TRUE(WheelOpen()) << "the first payout leaves the wheel open";
    EXPECT_FALSE(wheel->buttonNoThanks->IsActiveSelf());
    // The checks now stand at about 2.1 s, just past the moment when "No thanks" is due.
    StepSeconds(1.0);
    EXPECT_TRUE(wheel->buttonNoThanks->IsActiveSelf()) << "no thanks again 2 s after the prize";

    wheel->numberOfSpins = 2;
    wheel->buttonNoThanks->SetActive(false);
    wheel->ProvideCoins(5);
    StepSeconds(1.05);
    EXPECT_EQ(wheel->coinsText->GetText(), "55");
    // On the second payout the wheel closes when the coins arrive, about a second before the
    // delayed "No thanks" would be due. That call has to be cancelled, or it would show the button
    // on a closed wheel.
    EXPECT_FALSE(WheelOpen());
    EXPECT_TRUE(NextShown());
    EXPECT_EQ(engine.GetTweens().CountBoundTo(wheel->Object().Id()), 0u) << "the pending no-thanks call is gone";
    EXPECT_FALSE(wheel->buttonNoThanks->IsActiveSelf());
}

TEST_F(WheelOfFortuneTest, APayoutAtTheTopOfTheBalanceStopsThere) {
    // Two below the largest 32-bit int, so only 2 of the 20 coins fit. A plain addition would
    // overflow.
    Prefs::SetInt("coins", 2147483645);
    wheel->ProvideCoins(20);
    EXPECT_EQ(Prefs::GetInt("coins"), 2147483647);
    StepSeconds(1.05);
    EXPECT_EQ(wheel->coinsText->GetText(), "2147483647");
}

// A gift opens the skins panel over the result a second later and runs the roulette for free;
// closing the panel after a gift from the second spin closes the wheel.
TEST_F(WheelOfFortuneTest, AGiftOpensTheSkinsRouletteAndClosingItEndsTheWheel) {
    // Skins 0 to 7 are owned and 8 is the one locked skin among the nine. With a single candidate
    // the roulette ends at once, so the win can be checked right after the panel opens.
    Prefs::SetString("skins", "11111111000000000000000000000000000");
    wheel->numberOfSpins = 2;
    wheel->ProvideGift();
    // The two steps enclose the delay of one second: still closed at 0.9 s, open by 1.1 s.
    StepSeconds(0.9);
    EXPECT_FALSE(skins->Object().IsActiveSelf());
    StepSeconds(0.2);
    EXPECT_TRUE(skins->Object().IsActiveSelf());
    EXPECT_FALSE(winPanel->Object().IsActiveSelf());
    EXPECT_TRUE(skins->returnToWinScreen);
    EXPECT_TRUE(UISkinsPanel::IsSkinAvailable(8)) << "the one locked skin is won";
    EXPECT_EQ(Prefs::GetInt("coins"), 30);
    // Closing has to bring back the result panel first and then, because this was the second spin,
    // end the wheel and show both buttons.
    ui->OnCloseSkins();
    EXPECT_TRUE(winPanel->Object().IsActiveSelf());
    EXPECT_FALSE(WheelOpen());
    EXPECT_TRUE(NextShown());
}

} // namespace
} // namespace vexa::test
