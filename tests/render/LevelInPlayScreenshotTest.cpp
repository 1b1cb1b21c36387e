// A headless screenshot of level 1 in play: what a player sees at 5 s with the autoplay player.
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>
#include <vector>

namespace vexa {
namespace {

struct Counts {
    int player = 0, enemy = 0, trail = 0;
};

// Counts the pixels of the player's blue, the enemies' red and the bullet trail's orange in
// the play area (below the in-game panel's top bar), with generous tolerances for the lighting.
Counts CountColours(const unsigned char* rgba, int width, int height) {
    Counts counts;
    for (int y = height / 5; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned char* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
            const int r = p[0], g = p[1], b = p[2];
            if (b > r + 60 && b > g + 20) ++counts.player;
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

} // namespace
} // namespace vexa
