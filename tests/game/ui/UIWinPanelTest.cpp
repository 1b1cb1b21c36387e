/*
 * Opens a result panel with a given score and follows the star animation frame by frame in a
 * headless engine. Open() stores the score, builds the panel while it is switched off and then
 * activates it, which starts the sequence. The tests advance the engine clock and compare the
 * number of visible stars, their transforms and the clips playing on the shared sound player with
 * the expected moments. Times are checked as windows, since state can change only on frame
 * boundaries.
 */
#include "game/ui/UIWinPanel.h"
#include "game/play/GlobalManager.h"
#include "game/play/SfxModule.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vexa::test {
namespace {

// The result panel with three stars in a row (the middle one tilted), its caption, coins, the
// wheel's place and the two buttons, and the game's own sound player.
class UIWinPanelTest : public ::testing::Test {
protected:
    void SetUp() override {
        Prefs::Attach(prefs.get());
        AudioSystem::Install(engine, true);
        // Playing() reads this sound player without a check. A failed ASSERT in SetUp skips the
        // test body, so no test runs without it.
        ASSERT_NE(GlobalManager::sfx(), nullptr);
        Prefs::SetInt("coins", 30);
    }
    void TearDown() override { Prefs::Attach(nullptr); }

    // The score is stored and all parts are set before the object is activated, because the panel
    // starts working from them at that point. Call it once per test, as every call adds another
    // panel to the scene.
    UIWinPanel* Open(int score) {
        Prefs::SetInt("currentScore", score);
        Scene& scene = engine.GetScene();
        SceneObject* object = scene.CreateObject("WinPanel");
        object->SetActive(false);
        panel = object->AddComponent<UIWinPanel>();
        panel->textLevel = scene.CreateObject("Caption", object)->AddComponent<Text>();
        panel->textLevel->SetText("LEVEL COMPLETE!");
        panel->textCoins = scene.CreateObject("Coins", object)->AddComponent<Text>();
        for (int i = 0; i < 3; ++i) {
            SceneObject* star = scene.CreateObject("Star" + std::to_string(i), object);
            // The stars rest at x = 300, 500 and 700, all at y = 900. These positions, the 20
            // degree tilt of the middle star and not the small scale of 0.3 are what the animation
            // must end on.
            star->GetTransform().SetPosition({static_cast<float>(300 + 200 * i), 900, 0});
            star->GetTransform().SetLocalEulerAngles({0, 0, i == 1 ? 20.0f : 0.0f});
            star->GetTransform().SetLocalScale({0.3f, 0.3f, 1});
            star->SetActive(false);
            panel->stars.emplace_back(star);
        }
        panel->wheelOfFortune = scene.CreateObject("Wheel", object);
        panel->buttonNext = scene.CreateObject("ButtonNext", object);
        panel->buttonRetry = scene.CreateObject("ButtonRetry", object);
        panel->buttonNext->SetActive(false);
        panel->buttonRetry->SetActive(false);
        object->SetActive(true);
        return panel;
    }
    void StepSeconds(double seconds) {
        // The tiny amount taken off keeps rounding in the summed frame times from adding one frame
        // too many.
        const double end = engine.Clock().time + seconds - 1e-9;
        while (engine.Clock().time < end) engine.Frame(Engine::kHeadlessFrameTime);
    }
    int Shown() const {
        int n = 0;
        for (const auto& star : panel->stars) n += star->IsActiveSelf() ? 1 : 0;
        return n;
    }
    // Whether a source of the sound player is playing the clip now.
    bool Playing(const char* clip) const {
        // The clip is tested before its name is read, since a source may have none.
        for (AudioSource* source : GlobalManager::sfx()->Object().GetComponents<AudioSource>()) {
            if (source->IsPlaying() && source->clip && source->clip->Name() == clip) return true;
        }
        return false;
    }

    std::unique_ptr<Preferences> prefs = Preferences::InMemory();
    Engine engine{EngineOptions{.assetsDir = VEXA_SOURCE_ASSETS}};
    UIWinPanel* panel = nullptr;
};

TEST_F(UIWinPanelTest, OneStarFliesInBelowThreeTheCaptionSaysNiceTry) {
    Open(1);
    // The coins are shown on activation, before any frame has run; the caption is checked one
    // frame later.
    EXPECT_EQ(panel->textCoins->GetText(), "30");
    engine.Frame(Engine::kHeadlessFrameTime);
    EXPECT_EQ(panel->textLevel->GetText(), "NICE TRY");
    EXPECT_EQ(Shown(), 1);
    const Vector3 start = panel->stars[0]->GetTransform().Position();
    // Its place is at y = 900 and the smallest offset is 50, so it starts at 950 or higher; one
    // unit is left as slack.
    EXPECT_GE(start.y, 950 - 1) << "the star starts 50 to 149 units above its place";
    // Just past the flight time of 0.15 s, so the arrival sound has started and is still playing.
    StepSeconds(0.16);
    EXPECT_TRUE(Playing("starArrived3"));
    // By now a second star would have started if the score allowed one. The first must have landed
    // exactly on its place, grown from scale 0.3 to 1.
    StepSeconds(0.3);
    EXPECT_EQ(Shown(), 1);
    EXPECT_NEAR(panel->stars[0]->GetTransform().Position().x, 300, 1e-3);
    EXPECT_NEAR(panel->stars[0]->GetTransform().Position().y, 900, 1e-3);
    EXPECT_FLOAT_EQ(panel->stars[0]->GetTransform().LocalScale().x, 1);
    StepSeconds(1);
    EXPECT_FALSE(Playing("goldStar"));

    // Open() left both buttons hidden, so declining the wheel must be what shows them.
    panel->OnWheelNoThanks();
    EXPECT_FALSE(panel->wheelOfFortune->IsActiveSelf());
    EXPECT_TRUE(panel->buttonNext->IsActiveSelf());
    EXPECT_TRUE(panel->buttonRetry->IsActiveSelf());
}

TEST_F(UIWinPanelTest, ThreeStarsArriveApartAndTheThirdStartsTheGoldFlourish) {
    Open(3);
    engine.Frame(Engine::kHeadlessFrameTime);
    EXPECT_EQ(panel->textLevel->GetText(), "LEVEL COMPLETE!");
    // The three checks fall about 0.1, 0.2 and 0.35 s after the first frame. They place the second
    // star's start between the first two and the third star's start between the last two, without
    // fixing the exact frame.
    StepSeconds(0.1);
    EXPECT_EQ(Shown(), 1);
    StepSeconds(0.1);
    EXPECT_EQ(Shown(), 2);
    StepSeconds(0.15);
    EXPECT_EQ(Shown(), 3);
    EXPECT_FALSE(Playing("goldStar"));
    // The third star lands 0.15 s after it starts (waits end on frame boundaries, a frame each).
    float widest = 0;
    while (!Playing("goldStar") && engine.Clock().time < 0.6) engine.Frame(Engine::kHeadlessFrameTime);
    // The loop above also ends at its limit of 0.6 s on the engine clock, so this tells an early
    // flourish from one that never came.
    EXPECT_TRUE(Playing("goldStar"));
    // A star at rest at 0 swings either side of 0 too, never round the long way.
    float widestAtZero = 0;
    for (int frame = 0; frame < 14; ++frame) {
        engine.Frame(Engine::kHeadlessFrameTime);
        // The middle star rests at 20 degrees, so a swing of 15 stays between 5 and 35 and needs
        // no correction for wrapping at 360.
        widest = std::max(widest, std::abs(panel->stars[1]->GetTransform().LocalEulerAngles().z - 20.0f));
        const float z = panel->stars[0]->GetTransform().LocalEulerAngles().z;
        // Angles below zero are read back as values near 360: a swing to -10 appears as 350, and
        // 350 - 360 gives a distance of 10.
        widestAtZero = std::max(widestAtZero, std::abs(z > 180.0f ? z - 360.0f : z));
    }
    EXPECT_GT(widest, 9.0f) << "the stars wobble by up to 15 degrees";
    EXPECT_LE(widest, 15.01f);
    EXPECT_GT(widestAtZero, 4.0f);
    // A star that turned the long way round would pass through angles near 180 and break this
    // upper limit.
    EXPECT_LE(widestAtZero, 15.01f);
    StepSeconds(0.5);
    EXPECT_NEAR(panel->stars[1]->GetTransform().LocalEulerAngles().z, 20.0f, 1e-3) << "and come back to their angle";
    EXPECT_NEAR(panel->stars[0]->GetTransform().LocalEulerAngles().z, 0.0f, 1e-3);
}

} // namespace
} // namespace vexa::test
