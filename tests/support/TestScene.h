#pragma once

#include "platform/scene/Engine.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vexa::test {

// A headless engine on the fixed 1/60 s clock, with helpers to build a few objects and step time.
class TestScene : public ::testing::Test {
protected:
    Engine engine;
    Scene& scene = engine.GetScene();

    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) engine.Frame(Engine::kHeadlessFrameTime);
    }
    // Steps whole frames until at least `seconds` of unscaled time have passed.
    void StepSeconds(double seconds) {
        const double end = engine.Clock().unscaledTime + seconds - 1e-9;
        while (engine.Clock().unscaledTime < end) engine.Frame(Engine::kHeadlessFrameTime);
    }
    SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
        return scene.CreateObject(name, parent);
    }
};

// Records lifecycle calls as "name:Hook" lines into a shared journal.
class Journal {
public:
    void Add(const std::string& line) { lines.push_back(line); }
    std::vector<std::string> lines;
    std::vector<std::string> Take() { return std::exchange(lines, {}); }
};

} // namespace vexa::test
