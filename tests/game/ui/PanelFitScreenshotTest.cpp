// Every panel on every portrait shape from 3:4 to 9:21, and with a notch: headless screenshots
// checked by the colours of small regions where each element must show. Places are written in
// canvas units as the scene lays them out (1080 x 1920 reference, the whole reference always on
// screen, the spare room to the longer side), so one table of checks serves every size.
#include "platform/render/Texture.h"
#include "tests/support/Palette.h"
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>

namespace vexa {
namespace {

using nlohmann::json;

struct Size {
    int width, height;
};

// A point of the canvas: an anchor (fractions of the canvas, 0,0 bottom left) and an offset in
// canvas units from it.
struct Place {
    float ax, ay, dx, dy;
};

// What must show at a place: the share of a square `half` units around it within `tolerance` of
// `colour` is at least `least` (or, with `atMost`, no more than `least`).
struct Check {
    const char* what;
    Place at;
    Rgb colour;
    float least;
    float half = 8;
    int tolerance = 26;
    bool atMost = false;
};

class Shot {
public:
    Shot(std::shared_ptr<Texture> t, Size s, int topInset)
        : texture(std::move(t)), size(s), inset(topInset),
          scale(std::min(static_cast<float>(s.width) / 1080.0f, static_cast<float>(s.height) / 1920.0f)) {}
    bool Loaded() const { return texture && texture->Width() == size.width && texture->Height() == size.height; }

    // The share of pixels around `place` near `colour`.
    double Share(const Check& c) const {
        const float unitsWide = static_cast<float>(size.width) / scale;
        const float unitsHigh = static_cast<float>(size.height) / scale;
        const float u = (c.at.ax - 0.5f) * unitsWide + c.at.dx;
        const float v = (c.at.ay - 0.5f) * unitsHigh + c.at.dy;
        // The top row sits lower by the notch; nothing else moves.
        const float drop = c.at.ay == 1 ? static_cast<float>(inset) : 0.0f;
        const int cx = static_cast<int>(static_cast<float>(size.width) * 0.5f + u * scale);
        const int cy = static_cast<int>(static_cast<float>(size.height) * 0.5f - v * scale + drop);
        const int r = std::max(1, static_cast<int>(c.half * scale));
        int hits = 0, total = 0;
        for (int y = std::max(0, cy - r); y < std::min(size.height, cy + r); ++y) {
            for (int x = std::max(0, cx - r); x < std::min(size.width, cx + r); ++x) {
                const std::uint8_t* p =
                    texture->Pixels().data() +
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(size.width) + static_cast<std::size_t>(x)) *
                        4;
                ++total;
                hits += std::abs(p[0] - c.colour.r) <= c.tolerance && std::abs(p[1] - c.colour.g) <= c.tolerance &&
                        std::abs(p[2] - c.colour.b) <= c.tolerance;
            }
        }
        return total ? static_cast<double>(hits) / total : 0;
    }

private:
    std::shared_ptr<Texture> texture;
    Size size;
    int inset;
    float scale;
};

std::string SizeText(Size s) { return std::to_string(s.width) + "x" + std::to_string(s.height); }

// One run with taps (time, scene path), the picture taken at `at` seconds.
Shot Take(const std::string& name, Size size, const std::vector<std::pair<double, std::string>>& taps, double at,
          const std::string& extra = "", int inset = 0) {
    test::TempDataDir data("fit-" + name + "-" + SizeText(size));
    const auto script = data.path / "input.jsonl";
    {
        std::ofstream out(script);
        for (const auto& [t, path] : taps) out << json{{"t", t}, {"tap", path}}.dump() << "\n";
    }
    // Kept beside the build for a person to look at.
    const auto png = std::filesystem::current_path() / ("panel-" + name + "-" + SizeText(size) + ".png");
    std::string arguments = "--headless " + data.Arg() + " --seed 1 --size " + SizeText(size) + " --input '" +
                            script.string() + "' --screenshot '" + png.string() + "' --at " + std::to_string(at) +
                            " --max-seconds " + std::to_string(at + 0.1) + " " + extra;
    if (inset > 0) arguments += " --safe-area " + std::to_string(inset);
    const auto run = test::RunVexa(arguments);
    // The end of the game's log says why a run failed.
    EXPECT_EQ(run.exitCode, 0) << name << "\n"
                               << run.err.substr(run.err.size() - std::min<std::size_t>(run.err.size(), 3000));
    return Shot(Texture::LoadPng(png), size, inset);
}

void Expect(const Shot& shot, const std::vector<Check>& checks) {
    ASSERT_TRUE(shot.Loaded());
    for (const Check& c : checks) {
        const double share = shot.Share(c);
        if (c.atMost) {
            EXPECT_LE(share, c.least) << c.what;
        } else {
            EXPECT_GE(share, c.least) << c.what;
        }
    }
}

const char* const kPlay = "Canvas/StartPanel/ButtonPlay";

// When the result panel of level 1 (won by the autoplay player) opens, in seconds.
double ResultAt() {
    static const double at = [] {
        test::TempDataDir probe("fit-probe");
        const auto script = probe.path / "input.jsonl";
        std::ofstream(script) << json{{"t", 0.2}, {"tap", kPlay}}.dump() << "\n";
        const auto run = test::RunVexa("--headless " + probe.Arg() + " --seed 1 --autoplay --input '" +
                                       script.string() + "' --until result --max-seconds 60 --summary -");
        const auto summary = json::parse(run.out, nullptr, false);
        return summary.is_object() && summary["stars"] == 3 ? summary["seconds"].get<double>() : -1.0;
    }();
    return at;
}

class PanelsFit : public ::testing::TestWithParam<Size> {};

TEST_P(PanelsFit, StartPanel) {
    Expect(Take("start", GetParam(), {}, 1.0), {{"title", {0.5f, 0.76f, 0, 0}, kInk, 0.15f, 60, 40},
                                                {"settings", {0, 1, 110, -75}, kInkSoft, 0.8f},
                                                {"coins", {1, 1, -200, -95}, kInk, 0.8f, 6},
                                                {"levels", {0.5f, 0, -300, 300}, kBlue, 0.8f},
                                                {"skins", {0.5f, 0, 0, 300}, kPurple, 0.8f},
                                                {"shop", {0.5f, 0, 300, 300}, kOrange, 0.8f}});
}

TEST_P(PanelsFit, InGamePanel) {
    Expect(Take("ingame", GetParam(), {{0.3, kPlay}}, 1.0), {{"main menu", {0, 1, 110, -105}, kInkSoft, 0.8f},
                                                             {"restart", {0, 1, 270, -105}, kInkSoft, 0.8f},
                                                             {"hint", {1, 1, -110, -105}, kGold, 0.8f}});
}

// With the wheel open: the title, the stars, the spin button and "No thanks", all on the card and
// the card on screen.
TEST_P(PanelsFit, ResultCardWithTheWheel) {
    ASSERT_GT(ResultAt(), 0) << "level 1 is won with three stars";
    Expect(Take("result-wheel", GetParam(), {{0.2, kPlay}}, ResultAt() + 1.5, "--autoplay"),
           {{"title", {0.5f, 0.5f, 0, 465}, kWhite, 0.05f, 40, 40},
            {"middle star", {0.5f, 0.5f, 0, 250}, kGold, 0.9f},
            {"left star", {0.5f, 0.5f, -270, 220}, kGold, 0.9f},
            {"spin", {0.5f, 0.5f, -140, -465}, kGreen, 0.9f},
            {"no thanks", {0.5f, 0.5f, 0, -565}, kGrey, 0.03f, 40, 40},
            {"card's foot", {0.5f, 0.5f, -400, -625}, kInk, 0.9f}});
}

// The wheel closed: next and retry under the stars, and the card closed up under them.
TEST_P(PanelsFit, ResultCardAfterTheWheel) {
    ASSERT_GT(ResultAt(), 0);
    Expect(Take("result-closed", GetParam(),
                {{0.2, kPlay}, {ResultAt() + 0.8, "Canvas/WinPanel/Card/WheelOfFortune/ButtonNoThanks"}},
                ResultAt() + 1.5, "--autoplay"),
           {{"title", {0.5f, 0.5f, 0, 270}, kWhite, 0.05f, 40, 40},
            {"middle star", {0.5f, 0.5f, 0, 55}, kGold, 0.9f},
            {"next", {0.5f, 0.5f, -220, -195}, kGreen, 0.9f},
            {"retry", {0.5f, 0.5f, -90, -380}, kInkSoft, 0.8f},
            {"nothing of the card below retry", {0.5f, 0.5f, -400, -530}, kInk, 0.3f, 8, 26, true}});
}

TEST_P(PanelsFit, LevelSelection) {
    Expect(Take("levels", GetParam(), {{0.3, "Canvas/StartPanel/Menu/ButtonLevels/Button"}}, 1.2),
           {{"title", {0.5f, 1, 0, -150}, kWhite, 0.05f, 60, 40},
            {"beside the title, the panel", {0.5f, 1, 300, -150}, kInk, 0.9f},
            {"back", {0, 1, 110, -90}, kInkSoft, 0.8f},
            {"previous page", {0.5f, 0, -375, 195}, kInkSoft, 0.8f},
            {"next page", {0.5f, 0, 375, 195}, kInkSoft, 0.8f}});
}

TEST_P(PanelsFit, SettingsPanel) {
    Expect(Take("settings", GetParam(), {{0.3, "Canvas/StartPanel/ButtonSettings"}}, 1.0),
           {{"title", {0.5f, 0.5f, 0, 425}, kWhite, 0.05f, 40, 40},
            {"sound", {0.5f, 0.5f, 264, 290}, kGreen, 0.8f},
            {"vibration", {0.5f, 0.5f, 264, 110}, kGreen, 0.8f},
            {"stick", {0.5f, 0.5f, 264, -70}, kGreen, 0.8f},
            {"reset progress", {0.5f, 0.5f, -260, -300}, kRed, 0.8f}});
}

TEST_P(PanelsFit, ShopAndSkins) {
    Expect(Take("shop", GetParam(), {{0.3, "Canvas/StartPanel/Menu/ButtonShop/Button"}}, 1.0),
           {{"title", {0.5f, 0.5f, 0, 405}, kWhite, 0.05f, 40, 40},
            {"no ads", {0.5f, 0.5f, -274, -175}, kRed, 0.6f, 6},
            {"close", {0.5f, 0.5f, 340, 480}, kRed, 0.8f, 6}});
    Expect(Take("skins", GetParam(), {{0.3, "Canvas/StartPanel/Menu/ButtonSkins/Button"}}, 1.0),
           {{"title", {0.5f, 1, 0, -150}, kWhite, 0.05f, 60, 40},
            {"back", {0, 1, 110, -90}, kInkSoft, 0.8f},
            {"coins for a video", {0.5f, 0, -200, 190}, kGreen, 0.8f}});
}

INSTANTIATE_TEST_SUITE_P(Portrait, PanelsFit,
                         ::testing::Values(Size{600, 800}, Size{540, 960}, Size{432, 936}, Size{400, 900}),
                         [](const ::testing::TestParamInfo<Size>& p) { return SizeText(p.param); });

// A notch 60 pixels deep: the top rows move below it, the rest stays.
TEST(PanelsUnderANotch, TopRowsClearTheInset) {
    const Size size{540, 960};
    const Shot playing = Take("ingame-notch", size, {{0.3, kPlay}}, 1.0, "", 60);
    Expect(playing, {{"main menu", {0, 1, 110, -105}, kInkSoft, 0.8f},
                     {"restart", {0, 1, 270, -105}, kInkSoft, 0.8f},
                     {"hint", {1, 1, -110, -105}, kGold, 0.8f},
                     // 60 pixels are 120 units here: the button's old place, under the notch, is bare.
                     {"main menu's old place", {0, 1, 110, -105 + 120}, kInkSoft, 0.3f, 8, 26, true}});
    Expect(Take("start-notch", size, {}, 1.0, "", 60),
           {{"settings", {0, 1, 110, -75}, kInkSoft, 0.8f}, {"the menu row stays", {0.5f, 0, 0, 300}, kPurple, 0.8f}});
    // The level pages give up the notch's height at their top: the title and the back button,
    // moved down, stay clear of them; the page buttons stay where they were.
    Expect(Take("levels-notch", size, {{0.3, "Canvas/StartPanel/Menu/ButtonLevels/Button"}}, 1.2, "", 60),
           {{"title", {0.5f, 1, 0, -150}, kWhite, 0.05f, 60, 40},
            {"back, its lower edge", {0, 1, 110, -190}, kInkSoft, 0.8f},
            {"under the title, the panel", {0.5f, 1, 300, -235}, kInk, 0.9f},
            {"previous page", {0.5f, 0, -375, 195}, kInkSoft, 0.8f},
            {"next page", {0.5f, 0, 375, 195}, kInkSoft, 0.8f}});
}

} // namespace
} // namespace vexa

namespace vexa {
namespace {

// The stick under the steering finger: where the finger went down, its knob towards where the
// finger moved; only when the saved "joystick" is on (it is at first launch).
TEST(SteeringStick, ShowsUnderTheFingerWhenSwitchedOn) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        test::TempDataDir data(std::string("stick-") + (on ? "on" : "off"));
        if (!on) {
            // A first run writes the defaults; then the player's switch.
            ASSERT_EQ(test::RunVexa("--headless " + data.Arg() + " --max-seconds 0.1").exitCode, 0);
            ASSERT_EQ(test::RunVexa("prefs " + data.Arg() + " set joystick false --type bool").exitCode, 0);
        }
        const auto script = data.path / "input.jsonl";
        std::ofstream(script) << json{{"t", 0.3}, {"down", {270, 150}}}.dump() << "\n"
                              << json{{"t", 0.5}, {"move", {330, 150}}}.dump() << "\n";
        const auto png = std::filesystem::current_path() / (std::string("stick-") + (on ? "on" : "off") + ".png");
        const auto run = test::RunVexa("--headless --start level " + data.Arg() + " --input '" + script.string() +
                                       "' --screenshot '" + png.string() + "' --at 0.8 --max-seconds 0.9");
        ASSERT_EQ(run.exitCode, 0);
        const Shot shot(Texture::LoadPng(png), {540, 960}, 0);
        ASSERT_TRUE(shot.Loaded());
        // The knob sits 65 units (32 pixels) right of where the finger went down.
        const Check knob{"knob", {0.5f, 0, 65, 300}, kWhite, 0.5f, 14, 40};
        if (on) {
            EXPECT_GE(shot.Share(knob), 0.5);
        } else {
            EXPECT_LE(shot.Share(knob), 0.1);
        }
    }
}

} // namespace
} // namespace vexa

namespace vexa {
namespace {

// At a win, confetti bursts from the middle of the screen's left and right edges on every screen
// shape (the cannons are fitted to the edges), and not before.
TEST(WinConfetti, BurstsFromBothEdgesOfEveryShape) {
    ASSERT_GT(ResultAt(), 0);
    // The result panel opens 3 s after the win.
    const double win = ResultAt() - 3.0;
    // Squares beside each edge, from the middle up: where the first bursts fly.
    const Check left{"pink from the left edge", {0, 0.5f, 200, 200}, kPink, 0.02f, 200, 40};
    const Check right{"green from the right edge", {1, 0.5f, -200, 200}, kGreen, 0.02f, 200, 40};
    for (const Size size : {Size{600, 800}, Size{400, 900}}) {
        SCOPED_TRACE(SizeText(size));
        const Shot before = Take("confetti-before", size, {{0.2, kPlay}}, win - 0.2, "--autoplay");
        const Shot after = Take("confetti", size, {{0.2, kPlay}}, win + 0.25, "--autoplay");
        ASSERT_TRUE(before.Loaded() && after.Loaded());
        for (const Check& c : {left, right}) {
            EXPECT_LE(before.Share(c), 0.005) << c.what << " before the win";
            EXPECT_GE(after.Share(c), c.least) << c.what;
        }
    }
}

} // namespace
} // namespace vexa
