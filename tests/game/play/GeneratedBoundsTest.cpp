// Generated levels stop growing with their number: a saved level of any size plays at once.
#include "tests/support/RunVexa.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace vexa {
namespace {

TEST(GeneratedBounds, NumbersPastTheLastResultPlaceGenerateAsItDoes) {
    for (const char* level : {"244", "100000", "2147483647"}) {
        SCOPED_TRACE(level);
        test::TempDataDir data(std::string("generated-") + level);
        ASSERT_EQ(test::RunVexa("prefs " + data.Arg() + " set level " + level + " --type int").exitCode, 0);
        const auto run = test::RunVexa("--headless " + data.Arg() + " --start level --max-seconds 1 --summary -");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const auto summary = nlohmann::json::parse(run.out, nullptr, false);
        ASSERT_TRUE(summary.is_object()) << run.out;
        EXPECT_EQ(summary["level"].dump(), level);
        EXPECT_TRUE(summary["generated"].get<bool>());
        EXPECT_EQ(summary["enemies"]["Machinegun"], 1);
        // Level 243 draws 9 to 243 / 3 + 15 = 96 single shooters.
        EXPECT_GE(summary["enemies"]["Shotgun"].get<int>(), 9);
        EXPECT_LE(summary["enemies"]["Shotgun"].get<int>(), 96);
    }
}

} // namespace
} // namespace vexa
