// One headless frame of the interface: layout, pointer routing and the draw list of a level
// selection sized menu (pages of level buttons with number labels), and the heap allocations a
// steady-state frame makes.
#include "bench/support/AllocationCounter.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/Image.h"
#include "platform/ui/PageView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/window/Screen.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace vexa {
namespace {

// Each page holds an image, a title and 20 buttons with a label each, 42 objects in all. Seven
// pages make 294, plus the canvas, the view and the content object that holds the pages.
void BuildMenu(Scene& scene, int pages) {
    SceneObject* canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<GraphicRaycaster>();
    SceneObject* viewObject = scene.CreateObject("View", canvas);
    auto* viewRect = viewObject->AddComponent<RectTransform>();
    viewRect->SetAnchors({0, 0}, {1, 1});
    viewRect->sizeDelta = {0, 0};
    viewObject->AddComponent<PageView>();
    SceneObject* content = scene.CreateObject("Content", viewObject);
    content->AddComponent<RectTransform>();
    for (int p = 0; p < pages; ++p) {
        SceneObject* page = scene.CreateObject("Page", content);
        page->AddComponent<Image>()->color = {0.2f, 0.3f, 0.5f, 1};
        auto* title = scene.CreateObject("Title", page)->AddComponent<Text>();
        title->text = "Chapter " + std::to_string(p + 1);
        for (int i = 0; i < 20; ++i) {
            SceneObject* button = scene.CreateObject("Level", page);
            auto* rect = button->AddComponent<RectTransform>();
            rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            rect->sizeDelta = {180, 180};
            // Four columns and five rows, 220 apart and centred on the anchor: x runs from -330 to
            // 330 and y from 440 down to -440. The integer division picks the row, so i = 6 is
            // column 2, row 1, at (110, 220).
            rect->SetAnchoredPosition({static_cast<float>(i % 4) * 220 - 330, static_cast<float>(i / 4) * -220 + 440});
            button->AddComponent<Image>();
            button->AddComponent<Button>();
            auto* label = scene.CreateObject("Number", button)->AddComponent<Text>();
            label->text = std::to_string(i + 1);
            label->fontSize = 64;
            label->alignment = TextAnchor::MiddleCenter;
        }
    }
}

void BM_UiFrame(benchmark::State& state) {
    Screen::SetSize(540, 960);
    Input::Reset();
    Engine engine;
    InputSystem::Install(engine);
    UISystem& ui = UISystem::Install(engine);
    BuildMenu(engine.GetScene(), static_cast<int>(state.range(0)));
    // Ten frames pass before the count is read, so that allocations made once at the start, by
    // building the menu or by the first frames, don't end up in the per-frame figure.
    for (int i = 0; i < 10; ++i) engine.Frame(Engine::kHeadlessFrameTime);

    const std::size_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(Engine::kHeadlessFrameTime);
        ++frames;
    }
    // The count covers the whole process, not just the interface, so anything else that allocates
    // between the two readings is included.
    state.counters["allocs/frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    // Read once after the loop, so this is the batch as the last frame left it, not an average.
    state.counters["quads"] = static_cast<double>(ui.Batch().QuadCount());
}
// The argument is the number of pages: 20 and 140 level buttons.
BENCHMARK(BM_UiFrame)->Arg(1)->Arg(7)->Unit(benchmark::kMicrosecond);

// A tap's ray cast through the same menu.
void BM_UiRaycast(benchmark::State& state) {
    Screen::SetSize(540, 960);
    Engine engine;
    UISystem& ui = UISystem::Install(engine);
    BuildMenu(engine.GetScene(), 7);
    // One frame runs outside the timed loop, so the casts start on a menu that has already been
    // through a frame.
    engine.Frame(Engine::kHeadlessFrameTime);
    // The point is the middle of the 540 by 960 screen set above.
    for (auto _ : state) benchmark::DoNotOptimize(ui.RaycastAll({270, 480}));
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace vexa
