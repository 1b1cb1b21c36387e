#include "game/ui/UIAdPanel.h"
#include "platform/services/Services.h"
#include "platform/ui/Text.h"
#include "tests/support/TestScene.h"

#include <gtest/gtest.h>

namespace vexa::test {
namespace {

// The advertisement's screen over a scene whose stand-in service takes `timing` for each one.
class AdPanelTest : public TestScene {
protected:
    void Open(AdTiming timing) {
        ServicesOptions options;
        options.adTiming = timing;
        Services::Install(engine, options);
        panel = Make("AdPanel")->AddComponent<UIAdPanel>();
        // The screen is a child of the panel's object, so switching it off leaves the panel itself
        // active.
        screen = Make("Screen", &panel->Object());
        screen->SetActive(false);
        panel->screen = screen;
        panel->title = Make("Title", screen)->AddComponent<Text>();
        panel->secondsLeft = Make("SecondsLeft", screen)->AddComponent<Text>();
        Ads().SetHandlers({.rewardedCompleted = [this](std::string_view) { ++granted; }});
        Ads().LoadRewarded();
        // A tenth of a second past the load time, so that even a load time of zero gets some time
        // to finish.
        StepSeconds(timing.loadSeconds + 0.1);
        ASSERT_TRUE(Ads().IsRewardedReady());
    }
    Advertising& Ads() { return Services::Find(engine)->GetAdvertising(); }
    std::string SecondsLeft() const { return panel->secondsLeft->GetText(); }

    UIAdPanel* panel = nullptr;
    SceneObject* screen = nullptr;
    int granted = 0;
};

TEST_F(AdPanelTest, ARewardedVideoCountsDownOnItsScreenThenGrants) {
    Open({.rewardedSeconds = 3, .interstitialSeconds = 2, .loadSeconds = 1});
    ASSERT_TRUE(Ads().ShowRewarded());
    StepFrames(2);
    EXPECT_TRUE(screen->IsActiveSelf());
    EXPECT_EQ(panel->title->GetText(), "VIDEO");
    // Two frames have already used a little of the three seconds, so the count is rounded up.
    EXPECT_EQ(SecondsLeft(), "Reward in 3");
    StepSeconds(1.0);
    EXPECT_EQ(SecondsLeft(), "Reward in 2");
    // With the second above this makes 3.1 seconds, just past the video's three.
    StepSeconds(2.1);
    EXPECT_FALSE(screen->IsActiveSelf());
    EXPECT_EQ(granted, 1);

    ASSERT_TRUE(Ads().ShowInterstitial());
    StepFrames(2);
    EXPECT_EQ(panel->title->GetText(), "ADVERTISEMENT");
    EXPECT_EQ(SecondsLeft(), "Closes in 2");
}

TEST_F(AdPanelTest, ClosingTheScreenEarlyGrantsNothing) {
    Open({.rewardedSeconds = 5, .interstitialSeconds = 3, .loadSeconds = 0.5});
    ASSERT_TRUE(Ads().ShowRewarded());
    StepFrames(2);
    panel->OnCloseAd();
    StepFrames(2);
    EXPECT_FALSE(screen->IsActiveSelf());
    EXPECT_FALSE(Ads().IsShowing());
    // Six seconds outlast the five-second video, so a reward still pending after the early close
    // would be counted here.
    StepSeconds(6);
    EXPECT_EQ(granted, 0);
    panel->OnCloseAd(); // nothing showing: nothing happens
    EXPECT_EQ(Ads().RewardedCompleted(), 0u);
}

// Headless advertisements take no time: one frame, and nothing is drawn for it.
TEST_F(AdPanelTest, AnAdvertisementThatTakesNoTimeShowsNoScreen) {
    Open({});
    ASSERT_TRUE(Ads().ShowRewarded());
    // Checked after each frame, since a screen that flashed up for one frame would be missed by a
    // single check at the end.
    for (int frame = 0; frame < 3; ++frame) {
        StepFrames(1);
        EXPECT_FALSE(screen->IsActiveSelf()) << frame;
    }
    EXPECT_EQ(granted, 1);
}

} // namespace
} // namespace vexa::test
