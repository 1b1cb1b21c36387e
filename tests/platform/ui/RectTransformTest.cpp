/*
 * Checks how a canvas picks its scale and how anchors, pivot, position and size delta turn into a
 * rectangle on the screen. The scale is tested as a plain function of screen size; the rest goes
 * through a live canvas, where a frame is stepped after each change and the screen rectangle is
 * then read back. Positions and sizes are in canvas units with y pointing up, and the canvas scale
 * converts them to pixels. Changing the screen size or a parent's scale moves the result on screen
 * but must leave the values set on the element alone.
 */
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vexa::test {
namespace {

struct ScreenCase {
    int width, height;
    // 0 follows the width, 1 follows the height, and values between blend the two.
    float match;
    float scale;
};

class CanvasScale : public ::testing::TestWithParam<ScreenCase> {};

// Needs no scene, because the factor depends only on the screen size, the reference size and the
// match value. For 1080 by 2400 the width ratio is 1 and the height ratio is 2400 / 1920 = 1.25,
// so match 0 gives 1 and match 1 gives 1.25.
TEST_P(CanvasScale, FromReferenceResolution) {
    const auto& c = GetParam();
    EXPECT_NEAR(Canvas::ScaleFactorFor({static_cast<float>(c.width), static_cast<float>(c.height)}, {1080, 1920},
                                       c.match),
                c.scale, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         ::testing::Values(ScreenCase{1080, 1920, 0, 1}, ScreenCase{540, 960, 0, 0.5f},
                                           ScreenCase{540, 960, 1, 0.5f}, ScreenCase{1080, 2400, 0, 1},
                                           ScreenCase{1080, 2400, 1, 1.25f},
                                           // Log blend: half way between 1 and 2 is sqrt 2.
                                           ScreenCase{2160, 1920, 0.5f, 1.41421356f}),
                         [](const auto& row) {
                             const ScreenCase& c = row.param;
                             // GoogleTest wants unique names made of letters, digits and
                             // underscores. The match value has to be part of the name, since
                             // 540x960 and 1080x2400 each appear twice.
                             return std::to_string(c.width) + "x" + std::to_string(c.height) + "Match" +
                                    NumberName(c.match);
                         });

// One element anchored in a canvas, read back in screen pixels at two screen sizes.
struct AnchorCase {
    const char* what;
    // sizeDelta is added to the span between the anchors: with both anchors on one point it is the
    // size itself, and with stretched anchors a negative value leaves a margin.
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    Rect at1080;     // screen 1080 × 1920 (scale 1)
    Rect at540x1200; // screen 540 × 1200, width matched (scale 0.5: canvas 1080 × 2400)
};
void PrintTo(const AnchorCase& c, std::ostream* os) { *os << c.what; }

class Anchoring : public UiTestScene, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(Anchoring, ScreenRectFollowsTheScreen) {
    const auto& c = GetParam();
    SceneObject* canvas = MakeCanvas("Canvas");
    auto* rect = Make("Element", canvas)->AddComponent<RectTransform>();
    rect->SetAnchors(c.anchorMin, c.anchorMax);
    rect->pivot = c.pivot;
    rect->sizeDelta = c.sizeDelta;
    rect->SetAnchoredPosition(c.anchoredPosition);

    // Compares the four values one by one with a small tolerance, so a failure names the side that
    // is off.
    auto expectRect = [&](const Rect& expected) {
        Rect r = rect->ScreenRect();
        EXPECT_NEAR(r.x, expected.x, 1e-3f) << c.what;
        EXPECT_NEAR(r.y, expected.y, 1e-3f) << c.what;
        EXPECT_NEAR(r.width, expected.width, 1e-3f) << c.what;
        EXPECT_NEAR(r.height, expected.height, 1e-3f) << c.what;
    };
    StepFrames(1);
    expectRect(c.at1080);
    // Nothing on the element is touched from here on; the second rectangle must come from the new
    // screen size alone.
    Screen::SetSize(540, 1200);
    StepFrames(1);
    expectRect(c.at540x1200);
    EXPECT_EQ(rect->AnchoredPosition(), c.anchoredPosition) << "a resize keeps the anchored position";
}

// Traced for the centred box: 540 - 100 = 440 and 960 - 50 = 910. On the second screen the canvas
// is 1080 by 2400, so the corner is (440, 1150), which halves to (220, 575). For the bar, the
// width is 1080 - 40 = 1040, and half of the missing 40 gives x = 20. The corner box has its pivot
// at its own top right, so its left edge is 1080 - 20 - 100 = 960.
INSTANTIATE_TEST_SUITE_P(Elements, Anchoring,
                         ::testing::Values(AnchorCase{"centred box",
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {200, 100},
                                                      {440, 910, 200, 100},
                                                      {220, 575, 100, 50}},
                                           AnchorCase{"top-right corner, inset",
                                                      {1, 1},
                                                      {1, 1},
                                                      {1, 1},
                                                      {-20, -30},
                                                      {100, 50},
                                                      {960, 1840, 100, 50},
                                                      {480, 1160, 50, 25}},
                                           AnchorCase{"bar stretched along the bottom",
                                                      {0, 0},
                                                      {1, 0},
                                                      {0.5f, 0},
                                                      {0, 40},
                                                      {-40, 120},
                                                      {20, 40, 1040, 120},
                                                      {10, 20, 520, 60}},
                                           AnchorCase{"full screen with margins",
                                                      {0, 0},
                                                      {1, 1},
                                                      {0.5f, 0.5f},
                                                      {0, 0},
                                                      {-100, -100},
                                                      {50, 50, 980, 1820},
                                                      {25, 25, 490, 1150}}),
                         PrintedName());

TEST_F(UiTestScene, MovingTheTransformMovesTheAnchoredPosition) {
    SceneObject* canvas = MakeCanvas("Canvas");
    auto* rect = Make("Knob", canvas)->AddComponent<RectTransform>();
    rect->SetAnchors({1, 0}, {1, 0});
    rect->SetAnchoredPosition({-100, 100});
    StepFrames(1);
    // Code moves the object directly (a finger-following knob, a tween): layout must keep it.
    Transform& t = rect->GetTransform();
    // The move bypasses SetAnchoredPosition, so the next layout has to read it back as 100 - 34 =
    // 66 instead of restoring the old position.
    t.SetLocalPosition(t.LocalPosition() + Vector3{0, -34, 0});
    StepFrames(1);
    EXPECT_EQ(rect->AnchoredPosition(), (Vector2{-100, 66}));
    // At half scale the knob must sit 100 / 2 = 50 pixels from the right edge and 66 / 2 = 33
    // above the bottom, which shows that the move survived the resize.
    Screen::SetSize(540, 960);
    StepFrames(1);
    Rect r = rect->ScreenRect();
    EXPECT_NEAR(r.Center().x, 540 - 50, 1e-3f);
    EXPECT_NEAR(r.Center().y, 33, 1e-3f);
}

TEST_F(UiTestScene, NestedRectanglesStretchInsideTheirParents) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* panel = MakeRect("Panel", canvas, 100, 200, 600, 400);
    auto* inner = Make("Inner", panel)->AddComponent<RectTransform>();
    // The anchors span the right half of the panel, 300 by 400. Taking 20 off each way gives 280
    // by 380, centred in that span, so the corner is at 400 + 10 = 410 and 200 + 10 = 210.
    inner->SetAnchors({0.5f, 0}, {1, 1});
    inner->sizeDelta = {-20, -20};
    StepFrames(1);
    EXPECT_EQ(inner->Size(), (Vector2{280, 380}));
    EXPECT_EQ(inner->ScreenRect(), (Rect{410, 210, 280, 380}));
    // Scaling a parent scales the screen rectangle, not the layout.
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    StepFrames(1);
    EXPECT_EQ(inner->Size(), (Vector2{280, 380}));
    EXPECT_EQ(inner->ScreenRect(), (Rect{255, 205, 140, 190}));
}

} // namespace
} // namespace vexa::test
