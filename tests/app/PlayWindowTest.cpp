// The window's life: a player's window stays open past the headless time limit until the player
// closes it (the back key here); a limit of time or of frames given on the command line still holds.
#include "app/PlayOptions.h"
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>
#include <fstream>

namespace vexa {
namespace {

struct WindowCase {
    const char* name;
    std::optional<double> maxSeconds;
    std::optional<std::uint64_t> maxFrames;
    double expectedSeconds; // the unscaled clock when the window closed
};

class PlayWindow : public ::testing::TestWithParam<WindowCase> {};

TEST_P(PlayWindow, StaysOpenUntilClosedUnlessALimitIsGiven) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TempDataDir data(std::string("window-") + GetParam().name);
    const auto script = data.path / "input.jsonl";
    std::ofstream(script) << R"({"t": 130, "key": "back"})"
                          << "\n";
    app::PlayOptions options;
    options.headless = false;
    options.windowFrameSeconds = 0.25; // the longest step a frame takes: 130 s in 520 frames
    options.maxSeconds = GetParam().maxSeconds;
    options.maxFrames = GetParam().maxFrames;
    options.dataDir = data.path;
    options.assetsDir = VEXA_SOURCE_ASSETS;
    options.inputScript = script;
    options.summary = (data.path / "summary.json").string();
    options.width = 108;
    options.height = 192;
    ASSERT_EQ(app::RunPlay(options), 0);
    std::ifstream in(options.summary);
    const nlohmann::json summary = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(summary.is_object());
    EXPECT_NEAR(summary["seconds"].get<double>(), GetParam().expectedSeconds, 0.3);
    if (GetParam().maxFrames) {
        EXPECT_EQ(summary["frames"].get<std::uint64_t>(), *GetParam().maxFrames);
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, PlayWindow,
                         ::testing::Values(WindowCase{"OpenUntilClosed", std::nullopt, std::nullopt, 130.0},
                                           WindowCase{"LimitGiven", 5.0, std::nullopt, 5.0},
                                           WindowCase{"FramesGiven", std::nullopt, 9, 2.25},
                                           WindowCase{"FramesBeforeTheTimeLimit", 5.0, 3, 0.75}),
                         [](const ::testing::TestParamInfo<WindowCase>& c) { return std::string(c.param.name); });

} // namespace
} // namespace vexa
