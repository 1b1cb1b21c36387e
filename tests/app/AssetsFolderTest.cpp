// Where the game looks for its assets when --assets is not given: beside the executable, then in an
// installed layout's share/vexa, then the source tree's; a folder without the game's scene is
// passed over.
#include "app/PlayOptions.h"
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vexa {
namespace {

namespace fs = std::filesystem;

void MakeAssets(const fs::path& folder) {
    fs::create_directories(folder / "Scenes");
    std::ofstream(folder / "Scenes" / "GamePlay.json") << "{}";
}

TEST(AssetsFolder, TheFirstFolderThatHoldsTheGameIsTaken) {
    test::TempDataDir root("assets-search");
    const fs::path exe = root.path / "usr" / "bin" / "vexa";
    const fs::path beside = root.path / "usr" / "bin" / "assets";
    const fs::path installed = root.path / "usr" / "share" / "vexa";
    fs::create_directories(exe.parent_path());

    // Nothing in the layout: the source tree's folder of this build.
    EXPECT_EQ(app::ResolveAssetsDir({}, exe), fs::path(VEXA_SOURCE_ASSETS));
    MakeAssets(installed);
    EXPECT_EQ(app::ResolveAssetsDir({}, exe), installed) << "an installed game reads share/vexa";
    fs::create_directories(beside);
    EXPECT_EQ(app::ResolveAssetsDir({}, exe), installed) << "a folder without the game's scene is passed over";
    MakeAssets(beside);
    EXPECT_EQ(app::ResolveAssetsDir({}, exe), beside) << "assets beside the executable come first";
    EXPECT_EQ(app::ResolveAssetsDir("/somewhere/else", exe), fs::path("/somewhere/else")) << "--assets wins";
}

} // namespace
} // namespace vexa
