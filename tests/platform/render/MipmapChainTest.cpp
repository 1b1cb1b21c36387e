// The smaller copies of a picture made on the CPU are the ones glGenerateMipmap makes under
// llvmpipe, byte for byte, level by level: a picture drawn shrunk looks the same whoever made them.
#include "platform/render/MipmapChain.h"
#include "platform/render/Texture.h"
#include "tests/support/RenderFixture.h"

#define GL_GLEXT_PROTOTYPES // NOLINT(readability-identifier-naming): the GL header's own switch
#include <GL/glcorearb.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace vexa::test {
namespace {

// The levels after the first of the texture bound to unit 0, as GL holds them (bottom row first).
std::vector<std::vector<std::uint8_t>> LowerLevels(int width, int height) {
    std::vector<std::vector<std::uint8_t>> levels;
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (GLint index = 1; width > 1 || height > 1; ++index) {
        width = MipmapChain::NextSize(width);
        height = MipmapChain::NextSize(height);
        std::vector<std::uint8_t> level(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
        glGetTexImage(GL_TEXTURE_2D, index, GL_RGBA, GL_UNSIGNED_BYTE, level.data());
        levels.push_back(std::move(level));
    }
    return levels;
}

std::vector<std::uint8_t> BottomRowFirst(const std::vector<std::uint8_t>& topFirst, int width, int height) {
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> flipped(topFirst.size());
    for (int y = 0; y < height; ++y)
        std::copy_n(topFirst.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(y) * row), row,
                    flipped.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(height - 1 - y) * row));
    return flipped;
}

// The driver's levels of a picture given top row first.
std::vector<std::vector<std::uint8_t>> DriversLevels(const std::vector<std::uint8_t>& topFirst, int width, int height) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<std::uint8_t> rows = BottomRowFirst(topFirst, width, height);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    auto levels = LowerLevels(width, height);
    glDeleteTextures(1, &name);
    return levels;
}

// The levels a drawn texture has: the game's own upload.
std::vector<std::vector<std::uint8_t>> TexturesLevels(const Texture& texture) {
    texture.Bind(0);
    return LowerLevels(texture.Width(), texture.Height());
}

void ExpectSameLevels(const Texture& texture, const std::string& what) {
    const auto ours = TexturesLevels(texture);
    const auto drivers = DriversLevels(texture.Pixels(), texture.Width(), texture.Height());
    ASSERT_EQ(ours.size(), drivers.size()) << what;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        std::size_t differing = 0;
        for (std::size_t b = 0; b < ours[i].size(); ++b) differing += ours[i][b] != drivers[i][b];
        EXPECT_EQ(differing, 0u) << what << ", level " << i + 1 << ": " << differing << " of " << ours[i].size()
                                 << " bytes differ";
    }
}

class MipmapChainTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window* window = SharedWindow();
        ASSERT_NE(window, nullptr) << Window::LastError();
        // Other drivers make their own levels, each its own way: the game's are a sound filter there.
        if (window->RendererName().rfind("llvmpipe", 0) != 0)
            GTEST_SKIP() << "not llvmpipe: " << window->RendererName();
    }
};

// Noise reaches every rounding case of the blends; odd sides put the samples off the texel
// boundaries, unevenly from the bottom and the top, and a side of 1 holds while the other shrinks.
TEST_F(MipmapChainTest, NoisePicturesOfEverySideGetTheDriversLevels) {
    struct Size {
        int width, height;
    };
    const Size sizes[] = {{2, 1},   {1, 2},   {3, 3},   {5, 1},     {1, 7},     {2, 2},   {6, 5},     {25, 80},
                          {80, 25}, {97, 61}, {255, 3}, {128, 128}, {320, 100}, {96, 96}, {1000, 37}, {513, 1025}};
    std::mt19937 random(12);
    for (const Size s : sizes) {
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(s.width) * static_cast<std::size_t>(s.height) * 4);
        for (auto& p : pixels) p = static_cast<std::uint8_t>(random() & 255);
        const auto texture = Texture::FromRgba(s.width, s.height, std::move(pixels));
        ExpectSameLevels(*texture, std::to_string(s.width) + "x" + std::to_string(s.height) + " noise");
    }
}

TEST_F(MipmapChainTest, TheGamesPicturesGetTheDriversLevels) {
    int pictures = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VEXA_SOURCE_ASSETS)) {
        if (entry.path().extension() != ".png") continue;
        const auto texture = Texture::LoadPng(entry.path(), Texture::Decoding::Now);
        ASSERT_TRUE(texture) << entry.path();
        ExpectSameLevels(*texture, entry.path().string());
        ++pictures;
    }
    EXPECT_GT(pictures, 10);
}

// A picture whose smaller copies are asked for only after its first draw gets them then.
TEST_F(MipmapChainTest, MipmapsTurnedOnAfterTheFirstDrawAreTheDriversToo) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(45 * 27 * 4));
    std::mt19937 random(3);
    for (auto& p : pixels) p = static_cast<std::uint8_t>(random() & 255);
    const auto texture = Texture::FromRgba(45, 27, std::move(pixels));
    texture->mipmaps = false;
    texture->Bind(0);
    texture->mipmaps = true;
    ExpectSameLevels(*texture, "45x27 mipmapped after its first draw");
}

} // namespace
} // namespace vexa::test
