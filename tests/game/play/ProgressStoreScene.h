#pragma once

#include "game/ui/UIManager.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/Engine.h"
#include "tests/support/TempDataDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>

namespace vexa::test {

// A run of the game against a saved-preferences database in a temporary data folder. Restart()
// ends the run and starts the next one on the same device (same database, a fresh engine), so the
// class-wide state behaves as in a new process.
class ProgressStoreScene : public ::testing::Test {
protected:
    static constexpr const char* kPrefsKey = "00112233445566778899aabbccddeeff";

    void SetUp() override {
        OpenStore();
        Log::SetCapture(&log);
        UIManager::startCondition = StartCondition::Level;
    }
    void TearDown() override {
        engine.reset();
        Prefs::Attach(nullptr);
        store.reset();
        Log::SetCapture(nullptr);
        AudioListener::SetVolume(1);
    }

    Engine& Run(const std::filesystem::path& assets = FixtureAssets()) {
        engine.reset();
        EngineOptions options;
        options.assetsDir = assets;
        options.dataDir = folder;
        engine = std::make_unique<Engine>(options);
        return *engine;
    }
    void Restart(const std::filesystem::path& assets = FixtureAssets()) {
        engine.reset();
        OpenStore();
        Run(assets);
    }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine->Frame(Engine::kHeadlessFrameTime);
    }
    static std::filesystem::path FixtureAssets() { return std::filesystem::path(VEXA_TEST_FIXTURES) / "game/assets"; }

    TempDataDir data{"progress"};
    std::filesystem::path folder = data.path;
    std::unique_ptr<Preferences> store;
    std::unique_ptr<Engine> engine;
    std::string log;

private:
    void OpenStore() {
        Prefs::Attach(nullptr);
        store.reset();
        store = Preferences::Open(folder / "prefs.db", kPrefsKey);
        ASSERT_TRUE(store->IsPersistent());
        Prefs::Attach(store.get());
    }
};

} // namespace vexa::test
