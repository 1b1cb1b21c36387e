// A headless screenshot of level 1 in play: what a player sees at 5 s with the autoplay player.
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <stb/stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace vexa {
namespace {

struct Counts {
    int player = 0, enemy = 0, trail = 0;
};

// Counts the pixels of the player's lavender (the first skin's suit), the enemies' red and the bullet trail's orange in
// the play area (below the in-game panel's top bar), with generous tolerances for the lighting.
Counts CountColours(const unsigned char* rgba, int width, int height) {
    Counts counts;
    for (int y = height / 5; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
            const int r = p[0], g = p[1], b = p[2];
            if (b > g + 40 && r > g + 10) ++counts.player;
            if (r > g + 80 && r > b + 60) ++counts.enemy;
            if (r > 200 && g >= 80 && g <= 190 && b < 90) ++counts.trail;
        }
    }
    return counts;
}

TEST(LevelInPlayScreenshot, ShowsTheCharacterTheEnemiesAndABulletTrail) {
    test::TempDataDir data("screenshot");
    const auto shot = data.path / "level1.png";
    const auto run = test::RunVexa("--headless " + data.Arg() + " --seed 1 --autoplay --level 1 --start level " +
                                   "--max-seconds 5.5 --screenshot '" + shot.string() + "' --at 5");
    ASSERT_EQ(run.exitCode, 0);
    int width = 0, height = 0, channels = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr) << "no PNG at " << shot;
    EXPECT_EQ(width, 540);
    EXPECT_EQ(height, 960);
    const Counts counts = CountColours(pixels, width, height);
    stbi_image_free(pixels);
    EXPECT_GT(counts.player, 500) << "the character";
    EXPECT_GT(counts.enemy, 200) << "the enemies";
    EXPECT_GT(counts.trail, 150) << "a bullet's trail";
}

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    int Brightness(int x, int y) const {
        const unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return (p[0] + p[1] + p[2]) / 3;
    }
    bool IsEnemy(int x, int y) const {
        const unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return p[0] > p[1] + 80 && p[0] > p[2] + 60;
    }
};

Picture Load(const std::filesystem::path& png) {
    Picture picture;
    int channels = 0;
    unsigned char* pixels = stbi_load(png.c_str(), &picture.width, &picture.height, &channels, 4);
    if (!pixels) return picture;
    picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(picture.width) * picture.height * 4);
    stbi_image_free(pixels);
    return picture;
}

// Level 1 before the first tap, once the camera has zoomed in: both enemies (22 m and 34 m ahead,
// left and right of the middle) stand below the heads-up row, and the floor's stripes lie flat on
// it with no dark seam along their edges (a thin row darker than the floor just above and below).
TEST(LevelInPlayScreenshot, UpcomingEnemiesShowBelowTheHeadsUpRowOnASeamlessFloor) {
    test::TempDataDir data("framing");
    const auto shot = data.path / "framing.png";
    const auto run = test::RunVexa("--headless " + data.Arg() + " --seed 1 --level 1 --start level " +
                                   "--max-seconds 3.1 --screenshot '" + shot.string() + "' --at 3");
    ASSERT_EQ(run.exitCode, 0);
    const Picture picture = Load(shot);
    ASSERT_EQ(picture.width, 540);
    ASSERT_EQ(picture.height, 960);
    constexpr int kBelowHeadsUp = 200; // the caption, the stars bar and the buttons end above this row
    int left = 0, right = 0;
    for (int y = kBelowHeadsUp; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            if (picture.IsEnemy(x, y)) ++(x < picture.width / 2 ? left : right);
        }
    }
    EXPECT_GT(left, 100) << "the near enemy";
    EXPECT_GT(right, 60) << "the far enemy";
    for (int y = kBelowHeadsUp; y < picture.height - 3; ++y) {
        int seam = 0;
        for (int x = 0; x < picture.width; ++x) {
            const int here = picture.Brightness(x, y);
            seam += here < picture.Brightness(x, y - 3) - 25 && here < picture.Brightness(x, y + 3) - 25;
        }
        EXPECT_LT(seam, 150) << "a dark seam across row " << y;
    }
}

// How far from grey the picture is: the mean of |r - g| + |g - b| over every pixel.
double Colourfulness(const Picture& picture) {
    double sum = 0;
    for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
        sum += std::abs(picture.rgba[i] - picture.rgba[i + 1]) + std::abs(picture.rgba[i + 1] - picture.rgba[i + 2]);
    }
    return sum / (static_cast<double>(picture.rgba.size()) / 4);
}

// The moment of a loss: level 8's character walks straight into the spikes (about 3.8 s in) and,
// a second and a half later, before the reload, the whole picture has drained to black and white.
TEST(LevelInPlayScreenshot, ALossDrainsThePictureToBlackAndWhite) {
    test::TempDataDir data("loss");
    const auto script = data.path / "walk.jsonl";
    std::ofstream(script) << R"({"t": 0.5, "down": [270, 300]})"
                          << "\n"
                          << R"({"t": 0.6, "up": true})"
                          << "\n";
    auto shoot = [&](double at) {
        const auto shot = data.path / ("loss-" + std::to_string(at) + ".png");
        const auto run = test::RunVexa("--headless " + data.Arg() + " --seed 1 --level 8 --start level --input '" +
                                       script.string() + "' --summary - --max-seconds " + std::to_string(at + 0.05) +
                                       " --screenshot '" + shot.string() + "' --at " + std::to_string(at));
        EXPECT_EQ(run.exitCode, 0);
        const auto summary = nlohmann::json::parse(run.out, nullptr, false);
        EXPECT_TRUE(summary.is_object() && summary["outcome"] == (at > 4 ? "lost" : "none")) << run.out;
        return Load(shot);
    };
    const Picture playing = shoot(3.0);
    const Picture lost = shoot(5.3);
    ASSERT_FALSE(playing.rgba.empty());
    ASSERT_FALSE(lost.rgba.empty());
    EXPECT_GT(Colourfulness(playing), 40);
    EXPECT_LT(Colourfulness(lost), 3) << "black and white";
}

} // namespace
} // namespace vexa
