// A headless screenshot of level 1 in play: what a player sees at 5 s with the autoplay player.
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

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

} // namespace
} // namespace vexa
