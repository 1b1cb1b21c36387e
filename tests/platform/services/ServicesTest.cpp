#include "platform/services/Services.h"
#include "platform/core/Log.h"
#include "platform/scene/Engine.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <unistd.h>

namespace vexa {
namespace {

namespace fs = std::filesystem;

// Parses one JSON value per line. A malformed line throws and so fails the calling test, while a
// file that can't be opened gives an empty list, which is why callers check the size before
// indexing.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The members initialise in the order they are declared, each from the one before, so the
// directory must stay first. GoogleTest builds a new fixture for each test, so no lines carry over
// between tests.
class AnalyticsTest : public ::testing::Test {
protected:
    test::TempDataDir data{"analytics"};
    fs::path folder = data.path;
    fs::path file = folder / "analytics.jsonl";
};

// The inner block destroys the first Analytics before the second opens the same file, standing in
// for an earlier run. The file then holds 1 + 4 = 5 lines, while the second object counts its own
// 4 events, 2 of them starts. The name with a line break must be escaped on writing, or getline
// would cut that event in two.
TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesAndCounted) {
    {
        Analytics earlier(file);
        earlier.Initialize();
        earlier.Progression(ProgressionStatus::Start, "2");
    }
    Analytics analytics(file);
    analytics.Initialize();
    analytics.Progression(ProgressionStatus::Start, "3");
    analytics.Progression(ProgressionStatus::Fail, "3");
    analytics.Progression(ProgressionStatus::Start, "3");
    analytics.Progression(ProgressionStatus::Complete, "line\nbreak \"quoted\"");

    EXPECT_EQ(analytics.Count(ProgressionStatus::Start), 2u);
    EXPECT_EQ(analytics.Count(ProgressionStatus::Fail), 1u);
    EXPECT_EQ(analytics.Count(ProgressionStatus::Complete), 1u);
    ASSERT_EQ(analytics.Events().size(), 4u) << "this run's events only";

    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 5u) << "earlier runs' lines are kept";
    const std::vector<std::pair<const char*, const char*>> expected = {
        {"start", "2"}, {"start", "3"}, {"fail", "3"}, {"start", "3"}, {"complete", "line\nbreak \"quoted\""}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["status"], expected[i].first) << i;
        EXPECT_EQ(lines[i]["progression"], expected[i].second) << i;
        EXPECT_TRUE(lines[i]["time"].is_string()) << i;
    }
}

// Plain names are written by the game itself, anything else through the JSON library: every line
// must be the library's own text for its values, name for name.
TEST_F(AnalyticsTest, EachLineIsTheJsonLibrarysTextOfItsValues) {
    const std::vector<std::pair<std::string, std::string>> names = {
        {"243", "243"},
        {"", ""},
        {"chapter 2: the ~end", "chapter 2: the ~end"},
        {"back\\slash", "back\\slash"},
        {"tab\there", "tab\there"},
        {"caf\xc3\xa9", "caf\xc3\xa9"},
        {"cut \xff here", "cut \xef\xbf\xbd here"}, // not UTF-8: a replacement character
    };
    Analytics analytics(file);
    analytics.Initialize();
    for (const auto& [name, expected] : names) analytics.Progression(ProgressionStatus::Fail, name);
    std::ifstream in(file);
    std::size_t i = 0;
    for (std::string text; std::getline(in, text); ++i) {
        ASSERT_LT(i, names.size());
        const nlohmann::json line = nlohmann::json::parse(text);
        // Parsing and dumping again gives the library's compact form with its keys sorted, so
        // equal text pins key order, spacing and escaping, not just the values. The file is read
        // while the Analytics is still alive, so each event must already have reached it.
        EXPECT_EQ(text, line.dump()) << i;
        EXPECT_EQ(line["progression"], names[i].second) << i;
        EXPECT_EQ(line["status"], "fail") << i;
        EXPECT_EQ(line["time"].get<std::string>().size(), 20u) << text;
    }
    // The assertion inside the loop catches extra lines; this one catches missing ones, including
    // an empty file that never enters the loop.
    EXPECT_EQ(i, names.size());
}

TEST_F(AnalyticsTest, UnwritableFileStillCountsAndLogsOnce) {
    std::string log;
    Log::SetCapture(&log);
    // The parent directory doesn't exist, so opening fails whatever the user's permissions are.
    Analytics analytics(folder / "missing" / "analytics.jsonl");
    analytics.Initialize();
    analytics.Progression(ProgressionStatus::Start, "1");
    analytics.Progression(ProgressionStatus::Fail, "1");
    // Capture ends before the assertions, because a failing ASSERT returns at once and would leave
    // the log pointing at a destroyed local string.
    Log::SetCapture(nullptr);
    EXPECT_EQ(analytics.Events().size(), 2u);
    const std::string needle = "cannot append to " + (folder / "missing" / "analytics.jsonl").string();
    const auto first = log.find(needle);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(needle, first + 1), std::string::npos) << "one line, not one per event";
}

TEST(Haptics, PulsesAreCountedWithOrWithoutADevice) {
    // With devices asked for: no controller here, and SDL must not take the process down.
    for (bool useDevices : {false, true}) {
        Haptics haptics(useDevices);
        haptics.Light();
        haptics.Heavy();
        haptics.Light();
        EXPECT_EQ(haptics.LightCount(), 2u);
        EXPECT_EQ(haptics.HeavyCount(), 1u);
    }
}

// Records the handler calls of the stand-in service, in order.
struct Recorder {
    // The handlers hold this object's address, so it must stay in place while they can be called.
    // They are filled in by position, so the words must follow the member order of
    // AdvertisingHandlers.
    std::vector<std::string> calls;
    AdvertisingHandlers Handlers() {
        return {[this](std::string_view) { calls.push_back("completed"); },
                [this](std::string_view) { calls.push_back("loaded"); },
                [this](std::string_view) { calls.push_back("closed"); },
                [this](std::string_view) { calls.push_back("interstitial closed"); }};
    }
};

struct AdsCase {
    AdsMode mode;
    bool shows;
    std::vector<std::string> calls; // after load, show, and a few updates
};

class AdvertisingMode : public ::testing::TestWithParam<AdsCase> {};

TEST_P(AdvertisingMode, RewardedVideoFollowsTheMode) {
    const AdsCase& c = GetParam();
    Advertising ads(c.mode);
    Recorder recorder;
    ads.SetHandlers(recorder.Handlers());
    ads.LoadRewarded();
    EXPECT_TRUE(recorder.calls.empty()) << "loading takes a frame";
    ads.Update(1.0 / 60);
    EXPECT_EQ(ads.ShowRewarded(), c.shows);
    EXPECT_EQ(ads.IsShowing(), c.shows);
    // In Complete mode the first of these updates ends the video and the second reports the next
    // one loaded, without another LoadRewarded; the third adds nothing.
    for (int frame = 0; frame < 3; ++frame) ads.Update(1.0 / 60);
    EXPECT_EQ(recorder.calls, c.calls);
    EXPECT_FALSE(ads.IsShowing());
    EXPECT_EQ(ads.ShowInterstitial(), c.mode != AdsMode::Never);
    ads.Update(1.0 / 60);
    // In Never mode the list is still empty, and calling back() on an empty vector is undefined,
    // so the emptiness test must come first.
    const bool interstitialClosed = !recorder.calls.empty() && recorder.calls.back() == "interstitial closed";
    EXPECT_EQ(interstitialClosed, c.mode != AdsMode::Never);
}

// The mode's name becomes the test's suffix, so it must be unique and made of characters
// GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(
    Modes, AdvertisingMode,
    ::testing::Values(AdsCase{AdsMode::Complete, true, {"loaded", "completed", "closed", "loaded"}},
                      AdsCase{AdsMode::Skip, true, {"loaded", "closed", "loaded"}}, AdsCase{AdsMode::Never, false, {}}),
    [](const auto& c) { return std::string(AdsModeName(c.param.mode)); });

TEST(Advertising, WindowPanelCountsDownAndCanBeClosedEarly) {
    Advertising ads(AdsMode::Complete, {5.0, 3.0, 1.0});
    Recorder recorder;
    ads.SetHandlers(recorder.Handlers());
    ads.LoadRewarded();
    // Loading takes 1.0 second here: the first half second isn't enough, the second completes it.
    ads.Update(0.5);
    EXPECT_FALSE(ads.IsRewardedReady());
    ads.Update(0.5);
    ASSERT_TRUE(ads.IsRewardedReady());
    ASSERT_TRUE(ads.ShowRewarded());
    EXPECT_FALSE(ads.ShowInterstitial()) << "one advertisement at a time";
    // Four of the five seconds pass, leaving 5 - 4 = 1 on the panel; the next whole second ends
    // the video and gives the reward.
    for (int second = 0; second < 4; ++second) ads.Update(1.0);
    AdPanelState panel = ads.Panel();
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(panel.kind, AdKind::Rewarded);
    EXPECT_DOUBLE_EQ(panel.secondsLeft, 1.0);
    EXPECT_DOUBLE_EQ(panel.duration, 5.0);
    ads.Update(1.0);
    EXPECT_FALSE(ads.Panel().visible);
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"loaded", "completed", "closed"}));

    ads.Update(1.0);
    ASSERT_TRUE(ads.ShowRewarded());
    ads.Update(2.0);
    // Close fires the closed handler before it returns, as no update runs before the check. Two of
    // five seconds had passed, so the video counts as shown but not as completed.
    ads.Close();
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"loaded", "completed", "closed", "loaded", "closed"}))
        << "closed early: no reward";
    EXPECT_EQ(ads.RewardedShown(), 2u);
    EXPECT_EQ(ads.RewardedCompleted(), 1u);
}

TEST(Advertising, HandlersMayShowTheNextAdvertisement) {
    Advertising ads(AdsMode::Complete);
    int completed = 0;
    Advertising* service = &ads;
    AdvertisingHandlers handlers;
    handlers.rewardedLoaded = [service](std::string_view) { service->ShowRewarded(); };
    handlers.rewardedCompleted = [&completed](std::string_view) { ++completed; };
    ads.SetHandlers(handlers);
    ads.LoadRewarded();
    // Each round takes two frames: one loads and shows from inside the handler, the next completes
    // and starts the following load. Six frames therefore give 6 / 2 = 3 completions.
    for (int frame = 0; frame < 6; ++frame) ads.Update(1.0 / 60);
    EXPECT_EQ(completed, 3) << "load, show and finish take one frame each";
}

TEST(Services, HeadlessAdvertisementEndsOneFrameAfterItWasShown) {
    Engine engine;
    Services* services = &Services::Install(engine, ServicesOptions{});
    ASSERT_NE(services, nullptr);
    Advertising& ads = services->GetAdvertising();
    std::uint64_t closedFrame = 0;
    AdvertisingHandlers handlers;
    handlers.rewardedClosed = [&closedFrame](std::string_view) { closedFrame = Engine::Get().Clock().frameCount; };
    ads.SetHandlers(handlers);
    ads.LoadRewarded();
    engine.Frame(Engine::kHeadlessFrameTime);
    ASSERT_TRUE(ads.ShowRewarded());
    // Taken after the show and before the next frame, so the closing handler must see a frame
    // count exactly one higher.
    const std::uint64_t shownFrame = engine.Clock().frameCount;
    engine.Frame(Engine::kHeadlessFrameTime);
    EXPECT_EQ(closedFrame, shownFrame + 1);
    EXPECT_EQ(services->GetHaptics().LightCount(), 0u);
}

} // namespace
} // namespace vexa
