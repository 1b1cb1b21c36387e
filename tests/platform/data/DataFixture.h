#pragma once

#include "platform/core/Log.h"
#include "platform/scene/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace vexa::test {

inline std::filesystem::path DataFixtures() { return std::filesystem::path(VEXA_TEST_FIXTURES) / "data"; }

inline EngineOptions AssetsAt(const std::filesystem::path& assets) {
    EngineOptions options;
    options.assetsDir = assets;
    return options;
}

// A headless engine whose assets folder is one of tests/fixtures/data, with the developer log
// captured for the checks that expect a line.
class DataTest : public ::testing::Test {
protected:
    explicit DataTest(const std::filesystem::path& assets = DataFixtures() / "assets") : engine(AssetsAt(assets)) {
        Log::SetCapture(&log);
    }
    ~DataTest() override { Log::SetCapture(nullptr); }

    Engine engine;
    Scene& scene = engine.GetScene();
    std::string log;
};

} // namespace vexa::test
