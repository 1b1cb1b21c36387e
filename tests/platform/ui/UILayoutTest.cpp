/*
 * Checks that the interface layout runs only when something it depends on has changed, and that
 * skipping or redoing it gives the same bits as a pass from scratch. The fixture builds a scene
 * and lets it settle; the tests then compare snapshots of the rectangles and the system's pass
 * counter around stepped frames. A fresh pass writes into the same live objects, so the snapshot
 * under test has to be taken before it. Each entry in the list at the end edits the settled scene
 * and runs as its own test.
 */
#include "platform/ui/UILayout.h"
#include "platform/ui/ExactComponent.h"
#include "platform/ui/PageView.h"
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

namespace vexa::test {
namespace {

// A canvas held by a plain object, whose reference is narrower than the screen (so matching the
// width or the height differ), with a stretched panel, an element pinned to its corner, an element
// waiting switched off, a second panel, and a page view of two pages.
class LayoutFixture : public UiTestScene {
public:
    LayoutFixture() {
        holder = Make("Holder");
        canvas = MakeCanvas("Canvas", 0, holder);
        // On the 1080 × 1920 screen the width ratio is 1080 / 900 = 1.2 and the height ratio 1920
        // / 1920 = 1, so changing the match setting has something to act on.
        canvas->GetComponent<Canvas>()->referenceResolution = {900, 1920};
        panel = Make("Panel", canvas)->AddComponent<RectTransform>();
        panel->SetAnchors({0, 0}, {1, 1});
        panel->sizeDelta = {-100, -200};
        corner = Make("Corner", &panel->Object())->AddComponent<RectTransform>();
        corner->SetAnchors({1, 1}, {1, 1});
        corner->pivot = {1, 1};
        corner->sizeDelta = {80, 40};
        corner->SetAnchoredPosition({-10, -20});
        hidden = MakeRect("Hidden", &panel->Object(), 30, 30, 50, 50);
        hidden->SetActive(false);
        other = MakeRect("Other", canvas, 600, 100, 300, 300)->GetComponent<RectTransform>();

        SceneObject* viewObject = MakeRect("View", &panel->Object(), 0, 300, 700, 600);
        content = Make("Content", viewObject);
        content->AddComponent<RectTransform>();
        for (const char* name : {"Page0", "Page1"}) MakeImage(name, content, 0, 0, 10, 10);
        view = viewObject->AddComponent<PageView>();
        // The tests take their baselines straight away, so the first passes have to be over by
        // then.
        StepFrames(2);
    }

    // Every rectangle below the holder in walk order: its transform's local position, its size
    // and its offset.
    std::vector<float> Placements() const {
        std::vector<float> out;
        std::function<void(const Transform&)> visit = [&](const Transform& t) {
            // An object without a rectangle, such as the holder, adds nothing, but its children
            // are still visited. There is no check for being active, so the hidden element is
            // recorded too.
            if (const auto* rect = ExactComponent<RectTransform>(t.Object())) {
                const Vector3 p = t.LocalPosition();
                out.insert(out.end(), {p.x, p.y, p.z, rect->sizeDelta.x, rect->sizeDelta.y, rect->anchoredPosition.x,
                                       rect->anchoredPosition.y});
            }
            for (const Transform* child : t.Children()) visit(*child);
        };
        visit(holder->GetTransform());
        return out;
    }
    // Stricter than comparing floats: 0.0 and -0.0 count as different, while a NaN matches an
    // identical NaN. Lists of different lengths are unequal, because std::equal is given both
    // ends.
    static bool SameBits(const std::vector<float>& a, const std::vector<float>& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](float x, float y) {
            return std::bit_cast<std::uint32_t>(x) == std::bit_cast<std::uint32_t>(y);
        });
    }
    // What a pass that keeps nothing from before places now.
    std::vector<float> FreshPass() {
        // Overwrites the live scene's placements, so a caller must first copy what it wants to
        // compare.
        UILayout fresh;
        fresh.Run({canvas->GetComponent<Canvas>()});
        return Placements();
    }
    Canvas& CanvasOf() { return *canvas->GetComponent<Canvas>(); }
    Scene& Objects() { return scene; }

    SceneObject* holder = nullptr;
    SceneObject* canvas = nullptr;
    RectTransform* panel = nullptr;
    RectTransform* corner = nullptr;
    SceneObject* hidden = nullptr;
    RectTransform* other = nullptr;
    SceneObject* content = nullptr;
    PageView* view = nullptr;
};

TEST_F(LayoutFixture, AStillInterfaceIsNotLaidOutAgain) {
    const std::uint64_t passes = ui->LayoutPasses();
    const std::vector<float> before = Placements();
    StepFrames(5);
    // An explicit call on an unchanged scene must not add a pass either.
    ui->Layout();
    EXPECT_EQ(ui->LayoutPasses(), passes);
    EXPECT_TRUE(SameBits(Placements(), before));
    // What was left out is what a pass would have written.
    EXPECT_TRUE(SameBits(FreshPass(), before));
}

struct Change {
    const char* what;
    std::function<void(LayoutFixture&)> apply;
};
// Found by GoogleTest through argument-dependent lookup, so it has to stay in the namespace of
// Change; without it a case would be printed as raw bytes.
void PrintTo(const Change& c, std::ostream* os) { *os << c.what; }

class EveryInputLaysOutAgain : public LayoutFixture, public ::testing::WithParamInterface<Change> {};

// Each change moves a rectangle or needs one put back; the next frame must place everything where
// a pass from scratch would.
TEST_P(EveryInputLaysOutAgain, OnTheNextFrame) {
    const std::vector<float> before = Placements();
    const std::uint64_t passes = ui->LayoutPasses();
    GetParam().apply(*this);
    // Taken before any frame runs, so it holds the effect of the change alone. Moving a transform
    // by code may end with everything back at its old place; only this snapshot then shows there
    // was something to undo.
    const std::vector<float> changed = Placements();
    StepFrames(1);
    EXPECT_GT(ui->LayoutPasses(), passes);
    const std::vector<float> after = Placements();
    const std::vector<float> expected = FreshPass();
    EXPECT_TRUE(SameBits(after, expected));
    // Fails only when all three snapshots agree, which would mean that the case tests nothing.
    EXPECT_FALSE(SameBits(before, expected) && SameBits(changed, expected))
        << "the change should move something, or leave something for the layout to put back";
    // And settles once what the frame destroyed is gone.
    StepFrames(1);
    const std::uint64_t settled = ui->LayoutPasses();
    StepFrames(2);
    EXPECT_EQ(ui->LayoutPasses(), settled);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, EveryInputLaysOutAgain,
    ::testing::Values(
        Change{"parent anchors",
               [](LayoutFixture& f) {
                   f.panel->anchorMax = {0.8f, 1};
               }},
        Change{"parent size", [](LayoutFixture& f) { f.panel->sizeDelta.x = -300; }},
        Change{"parent pivot",
               [](LayoutFixture& f) {
                   f.panel->pivot = {0, 0};
               }},
        Change{"own anchors",
               [](LayoutFixture& f) {
                   f.corner->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
               }},
        Change{"offset written to the field", [](LayoutFixture& f) { f.corner->anchoredPosition.y = -90; }},
        Change{"transform moved by code",
               [](LayoutFixture& f) {
                   f.corner->GetTransform().SetLocalPosition({1, 2, 0});
               }},
        Change{"screen size", [](LayoutFixture&) { Screen::SetSize(720, 1600); }},
        Change{"reference resolution",
               [](LayoutFixture& f) {
                   f.CanvasOf().referenceResolution = {720, 1280};
               }},
        Change{"scale mode",
               [](LayoutFixture& f) {
                   f.CanvasOf().scaleMode = CanvasScaleMode::ConstantPixelSize;
                   f.CanvasOf().scaleFactor = 2;
               }},
        Change{"match width or height", [](LayoutFixture& f) { f.CanvasOf().matchWidthOrHeight = 1; }},
        Change{"canvas holder moved",
               [](LayoutFixture& f) {
                   // The holder has no rectangle and so is not in the snapshots; its move has to
                   // show in the canvas or below it.
                   f.holder->GetTransform().SetLocalPosition({5, 7, 0});
               }},
        Change{"element switched on after its anchors changed while off",
               [](LayoutFixture& f) {
                   auto* rect = f.hidden->GetComponent<RectTransform>();
                   rect->SetAnchors({1, 0}, {1, 0});
                   f.hidden->SetActive(true);
               }},
        Change{"reparented",
               [](LayoutFixture& f) { f.corner->GetTransform().SetParent(&f.other->GetTransform(), false); }},
        Change{"rectangle replaced",
               [](LayoutFixture& f) {
                   // The object is fetched first because the corner pointer must not be used once
                   // its component is destroyed.
                   SceneObject& o = f.corner->Object();
                   f.Objects().Destroy(f.corner);
                   auto* fresh = o.AddComponent<RectTransform>();
                   fresh->anchoredPosition = {40, 40};
               }},
        Change{"canvas rectangle overwritten",
               [](LayoutFixture& f) {
                   f.canvas->GetComponent<RectTransform>()->sizeDelta = {500, 500};
               }},
        Change{"page moved by code",
               [](LayoutFixture& f) {
                   // Child 1 is Page1, as the pages were added in the order of their names.
                   f.content->GetTransform().GetChild(1)->SetLocalPosition({3, 4, 0});
               }},
        Change{"page view scrolled", [](LayoutFixture& f) { f.view->GoToPage(1, false); }},
        Change{"page view spacing", [](LayoutFixture& f) { f.view->spacing = 25; }},
        Change{"page added by hand",
               [](LayoutFixture& f) {
                   SceneObject* page = f.Objects().CreateObject("Page2", f.content);
                   page->AddComponent<RectTransform>();
               }}),
    PrintedName());

} // namespace
} // namespace vexa::test
