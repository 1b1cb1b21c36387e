// Headless screenshots of the panels at 540x960: what must be visible, by the colours of small
// regions (with tolerances for filtering and blending), not by exact pixels.
#include "platform/render/Texture.h"
#include "tests/support/Palette.h"
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <memory>

namespace vexa {
namespace {

// A box of the picture, in pixels from the top left.
struct Box {
    // The far edges are excluded: the loops below stop before x1 and y1, so {26, 60, 32, 70}
    // covers 6 by 10, or 60 pixels.
    int x0, y0, x1, y1;
};

// Reads colours out of one finished picture. Share and Brightness use the texture without a null
// check and assume rows of 540 pixels with four bytes each, so a test must assert Loaded() before
// calling them. Nothing clips a box either: it has to lie inside 540x960.
class Shot {
public:
    explicit Shot(std::shared_ptr<Texture> t) : texture(std::move(t)) {}
    bool Loaded() const { return texture && texture->Width() == 540 && texture->Height() == 960; }
    // The share of the box's pixels within `tolerance` of `colour` on every channel.
    double Share(Box box, Rgb colour, int tolerance = 24) const {
        int hits = 0, total = 0;
        for (int y = box.y0; y < box.y1; ++y) {
            for (int x = box.x0; x < box.x1; ++x) {
                // Row y starts y * 540 pixels in, at four bytes a pixel: for x 10, y 2 the offset
                // is (1080 + 10) * 4 = 4360. The fourth byte is not compared.
                const std::uint8_t* p = texture->Pixels().data() + (static_cast<std::size_t>(y) * 540 + x) * 4;
                ++total;
                // Adds 1 only when all three channels agree. With the default tolerance of 24 a
                // channel of 100 accepts 76 to 124, both ends included.
                hits += std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance &&
                        std::abs(p[2] - colour.b) <= tolerance;
            }
        }
        // An empty box gives 0 instead of dividing by zero. That fails a "greater than" check but
        // would satisfy a "less than" one.
        return total ? static_cast<double>(hits) / total : 0;
    }
    // The mean of red, green and blue with equal weights, averaged over the box, on the 0 to 255
    // scale of the bytes.
    double Brightness(Box box) const {
        double sum = 0;
        int total = 0;
        for (int y = box.y0; y < box.y1; ++y) {
            for (int x = box.x0; x < box.x1; ++x) {
                const std::uint8_t* p = texture->Pixels().data() + (static_cast<std::size_t>(y) * 540 + x) * 4;
                sum += (p[0] + p[1] + p[2]) / 3.0;
                ++total;
            }
        }
        return total ? sum / total : 0;
    }

private:
    std::shared_ptr<Texture> texture;
};

// Runs the game with taps at the given times and takes the picture at `at` seconds.
Shot Take(const std::string& name, const std::vector<std::pair<double, std::string>>& taps, double at,
          const std::string& extra = "") {
    test::TempDataDir data("panel-shot-" + name);
    const auto script = data.path / "input.jsonl";
    {
        // The inner block closes the stream, so the script is completely written before the game
        // is started on it.
        std::ofstream out(script);
        // One JSON object to a line, such as {"t":0.3,"tap":"Canvas/StartPanel/ButtonPlay"}. With
        // no taps the file exists but is empty.
        for (const auto& [t, path] : taps) out << nlohmann::json{{"t", t}, {"tap", path}}.dump() << "\n";
    }
    const auto png = data.path / (name + ".png");
    // The run may last a tenth of a second longer than the moment of the picture: at 1.0 this
    // gives "--at 1.000000 --max-seconds 1.100000".
    const auto run = test::RunVexa("--headless " + data.Arg() + " --seed 1 --input '" + script.string() +
                                   "' --screenshot '" + png.string() + "' --at " + std::to_string(at) +
                                   " --max-seconds " + std::to_string(at + 0.1) + " " + extra);
    // An ASSERT cannot be used in a function that returns a value, so a failed run is only
    // recorded here and the caller's ASSERT on Loaded() ends the test if there is no picture.
    EXPECT_EQ(run.exitCode, 0) << name;
    return Shot(Texture::LoadPng(png));
}

const char* const kPlay = "Canvas/StartPanel/ButtonPlay";

TEST(PanelScreenshot, StartPanelShowsTitleMenuButtonsSettingsAndCoins) {
    const Shot shot = Take("start", {}, 1.0);
    ASSERT_TRUE(shot.Loaded());
    // Text covers only part of its box, so captions get a low bar and a wider tolerance, while the
    // small boxes inside buttons must be almost wholly one colour.
    EXPECT_GT(shot.Share({140, 190, 400, 270}, kInk, 40), 0.15) << "the title";
    EXPECT_GT(shot.Share({80, 840, 92, 856}, kBlue), 0.8) << "levels";
    EXPECT_GT(shot.Share({230, 840, 242, 856}, kPurple), 0.8) << "skins";
    EXPECT_GT(shot.Share({380, 840, 392, 856}, kOrange), 0.8) << "shop";
    EXPECT_GT(shot.Share({26, 60, 32, 70}, kInkSoft), 0.8) << "settings";
    EXPECT_GT(shot.Share({412, 55, 470, 75}, kInk), 0.5) << "coins";
}

TEST(PanelScreenshot, InGamePanelShowsCaptionRestartAndHintDuringPlay) {
    const Shot shot = Take("ingame", {{0.3, kPlay}}, 1.0);
    ASSERT_TRUE(shot.Loaded());
    // Where the title stood the floor shows now (the right wall's shaded side begins at x 300).
    EXPECT_LT(shot.Share({140, 190, 300, 270}, kInk, 40), 0.02) << "the menu has gone";
    EXPECT_GT(shot.Share({200, 60, 340, 100}, kInk, 40), 0.03) << "the level caption";
    EXPECT_GT(shot.Share({26, 75, 32, 85}, kInkSoft), 0.8) << "restart";
    EXPECT_GT(shot.Share({456, 75, 462, 85}, kGold), 0.8) << "hint";
    EXPECT_GT(shot.Share({494, 55, 499, 63}, kRed), 0.8) << "the hint count's badge";
}

// Needs two runs, because the time of the result is not known beforehand. The first plays to the
// result and reports its seconds; the second repeats it with the same seed, the same tap on play
// and autoplay, and so relies on reaching the result at the same time. For a result at 12.0 s the
// wheel is closed at 12.8 and the picture taken at 13.2.
TEST(PanelScreenshot, ResultPanelShowsThreeStarsNextAndRetryOverTheBlurredGame) {
    test::TempDataDir probe("panel-shot-probe");
    const auto script = probe.path / "input.jsonl";
    // The unnamed stream is destroyed at the end of this statement, which closes the file before
    // the game reads it.
    std::ofstream(script) << nlohmann::json{{"t", 0.2}, {"tap", kPlay}}.dump() << "\n";
    const auto run = test::RunVexa("--headless " + probe.Arg() + " --seed 1 --autoplay --input '" + script.string() +
                                   "' --until result --max-seconds 60 --summary -");
    // With exceptions off, output that is not JSON yields a discarded value; the next check then
    // fails and prints what the game wrote.
    const auto summary = nlohmann::json::parse(run.out, nullptr, false);
    ASSERT_TRUE(summary.is_object()) << run.out;
    ASSERT_EQ(summary["stars"], 3) << "level 1 is won with three stars";

    // Next and retry come when the wheel is closed.
    const double resultAt = summary["seconds"].get<double>();
    const Shot shot = Take("result",
                           {{0.2, kPlay}, {resultAt + 0.8, "Canvas/WinPanel/Card/WheelOfFortune/ButtonNoThanks"}},
                           resultAt + 1.2, "--autoplay");
    ASSERT_TRUE(shot.Loaded());
    EXPECT_GT(shot.Share({264, 446, 276, 458}, kGold), 0.9) << "the middle star";
    EXPECT_GT(shot.Share({130, 457, 140, 467}, kGold), 0.9) << "the left star";
    EXPECT_GT(shot.Share({400, 457, 410, 467}, kGold), 0.9) << "the right star";
    EXPECT_GT(shot.Share({150, 570, 170, 584}, kGreen), 0.9) << "next";
    EXPECT_GT(shot.Share({220, 665, 230, 675}, kInkSoft), 0.8) << "retry";
    EXPECT_GT(shot.Share({60, 500, 80, 520}, kInk), 0.9) << "the card";
    // A strip at the lower left edge, beside the card. It is bounded on both sides: too dark would
    // mean an opaque veil, too bright no veil at all.
    const double behind = shot.Brightness({5, 880, 35, 950});
    EXPECT_GT(behind, 25) << "the game shows through the veil";
    EXPECT_LT(behind, 140) << "darkened behind the card";
}

// No toggle is tapped, so both are seen in the state they start with.
TEST(PanelScreenshot, SettingsPanelShowsTogglesAndReset) {
    const Shot shot = Take("settings", {{0.3, "Canvas/StartPanel/ButtonSettings"}}, 1.0);
    ASSERT_TRUE(shot.Loaded());
    EXPECT_GT(shot.Share({90, 600, 110, 620}, kInk), 0.9) << "the card";
    EXPECT_GT(shot.Share({376, 350, 382, 365}, kGreen), 0.8) << "the sound toggle";
    EXPECT_GT(shot.Share({376, 440, 382, 455}, kGreen), 0.8) << "the vibration toggle";
    EXPECT_GT(shot.Share({140, 623, 160, 637}, kRed), 0.8) << "reset progress";
    EXPECT_GT(shot.Share({110, 350, 128, 365}, kInkSoft), 0.8) << "the sound row";
}

} // namespace
} // namespace vexa
