/*
 * Checks three components that place things by the screen: ToScreenFitter pins world objects to
 * screen anchors, IphoneXTopFitter lowers a panel by the safe-area inset, and Joystick turns
 * touches into a knob position. Both fitters do their work once, in the first frame after they are
 * added, so the tests set screen, camera and corner before stepping. Touches are injected and take
 * effect on the next frame. The last test builds the same components from scene JSON instead of
 * code.
 */
#include "game/screen/IphoneXTopFitter.h"
#include "game/screen/Joystick.h"
#include "game/screen/ToScreenFitter.h"
#include "platform/data/SceneFile.h"
#include "platform/render/Camera.h"
#include "tests/platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

namespace vexa::test {
namespace {

using P = ToScreenFitter::ScreenPos;

// A camera ten units in front of the play field, looking along +z, on a phone-sized screen.
class ScreenFit : public TestScene {
protected:
    Camera* camera = nullptr;

    void SetUp() override {
        Screen::SetSize(1080, 1920);
        SceneObject* o = Make("Camera");
        // Off the world's axis in x and y, so a fitter that ignored the camera's position would
        // miss the expected pixels.
        o->GetTransform().SetPosition({0.5f, 2, -10});
        camera = o->AddComponent<Camera>();
    }
    // The screen size is static and would carry over into the tests that follow.
    void TearDown() override { Screen::SetSize(540, 960); }

    // The corner is set before the step because the fit happens in that first frame. The odd
    // position and the three different scale factors make it visible which values the fitter left
    // alone.
    SceneObject* Fitted(P corner, Vector3 scale = {2, 3, 4}) {
        SceneObject* o = Make("Frame");
        o->GetTransform().SetPosition({7, 7, 7});
        o->GetTransform().SetLocalScale(scale);
        o->AddComponent<ToScreenFitter>()->corner = corner;
        StepFrames(1);
        return o;
    }
    // Right edge of the screen, in world x, on the plane z = 0.
    float RightEdge() const { return camera->ScreenToWorldPoint({static_cast<float>(Screen::Width()), 0, 10}).x; }
    // The x scale grows in a straight line with the right edge: an edge at 5.9 gives 3.42 ×
    // 0.29239765 = 1.
    static float StretchFor(float rightEdge) { return (rightEdge - 2.48f) * 0.29239765f; }
};

struct CornerCase {
    P corner;
    int width, height;
    Vector2 pixel; // where the object must show on the screen
    // True where the fitter replaces the x scale with StretchFor; otherwise the x scale stays at
    // the 2 that Fitted gave it.
    bool stretched;
};

class FitterCorner : public ScreenFit, public ::testing::WithParamInterface<CornerCase> {};

// Projects the fitted position back to pixels, so each case can state its anchor in screen terms,
// with y = 0 at the bottom edge.
TEST_P(FitterCorner, LandsOnTheAnchorOnThePlaneAtZeroAndStretchesOnlyTheCentredOnes) {
    const CornerCase& c = GetParam();
    Screen::SetSize(c.width, c.height);
    const Transform& t = Fitted(c.corner)->GetTransform();
    const Vector3 onScreen = camera->WorldToScreenPoint(t.Position());
    EXPECT_NEAR(onScreen.x, c.pixel.x, 1e-2f);
    EXPECT_NEAR(onScreen.y, c.pixel.y, 1e-2f);
    EXPECT_NEAR(t.Position().z, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(t.LocalScale().x, c.stretched ? StretchFor(RightEdge()) : 2.0f);
    EXPECT_FLOAT_EQ(t.LocalScale().y, 3.0f);
    EXPECT_FLOAT_EQ(t.LocalScale().z, 4.0f);
}

// Indexes the names by the enum's value, so their order must follow ScreenPos. The size is part of
// the name because TopCenter and RightCenter occur twice and gtest needs unique names, such as
// "TopCenter1081x1920".
std::string CornerName(const ::testing::TestParamInfo<CornerCase>& row) {
    static const char* const kCorners[] = {"TopLeft",      "TopRight",   "BottomLeft",  "BottomRight", "TopCenter",
                                           "BottomCenter", "LeftCenter", "RightCenter", "Center"};
    const CornerCase& c = row.param;
    return kCorners[static_cast<int>(c.corner)] + std::to_string(c.width) + "x" + std::to_string(c.height);
}

// Center is left out since it keeps its position and has no anchor pixel to land on; the next test
// covers it.
INSTANTIATE_TEST_SUITE_P(Anchors, FitterCorner,
                         ::testing::Values(CornerCase{P::TopLeft, 1080, 1920, {0, 1920}, false},
                                           CornerCase{P::TopRight, 1080, 1920, {1080, 1920}, false},
                                           CornerCase{P::BottomLeft, 1080, 1920, {0, 0}, false},
                                           CornerCase{P::BottomRight, 1080, 1920, {1080, 0}, false},
                                           CornerCase{P::TopCenter, 1080, 1920, {540, 1920}, true},
                                           CornerCase{P::BottomCenter, 1080, 1920, {540, 0}, true},
                                           CornerCase{P::LeftCenter, 1080, 1920, {0, 960}, false},
                                           CornerCase{P::RightCenter, 1080, 1920, {1080, 960}, false},
                                           // Odd sizes: the middle pixel is rounded down.
                                           CornerCase{P::TopCenter, 1081, 1920, {540, 1920}, true},
                                           CornerCase{P::RightCenter, 1080, 1921, {1080, 960}, false}),
                         CornerName);

TEST_F(ScreenFit, CentreStaysPutAndTheStretchFollowsTheRightEdge) {
    struct Case {
        float rightEdge;
        float stretch;
    };
    // An orthographic camera makes the right edge exact: half the height × the aspect.
    camera->orthographic = true;
    for (const Case c : {Case{8.32f, 1.70760f}, Case{5.9f, 1.0f}}) {
        // Solves for the half height that puts the edge where the case wants it, with the camera
        // at x = 0.5. For 8.32 the half width is 7.82 and the half height about 13.90; the stretch
        // is then 5.84 × 0.29239765 = 1.7076.
        camera->orthographicSize = (c.rightEdge - 0.5f) * 1920.0f / 1080.0f;
        SceneObject* o = Fitted(P::Center);
        EXPECT_EQ(o->GetTransform().Position(), Vector3(7, 7, 7));
        EXPECT_NEAR(o->GetTransform().LocalScale().x, c.stretch, 1e-4f) << c.rightEdge;
        EXPECT_EQ(o->GetTransform().LocalScale().y, 3.0f);
    }
}

// 12 lies beyond the nine corners that have names. Such a value must cause neither a move nor a
// stretch.
TEST_F(ScreenFit, UnknownCornerValuesLeaveTheObjectAlone) {
    const Transform& t = Fitted(static_cast<P>(12))->GetTransform();
    EXPECT_EQ(t.Position(), Vector3(7, 7, 7));
    EXPECT_EQ(t.LocalScale(), Vector3(2, 3, 4));
}

TEST_F(ScreenFit, FitsOnceBeforeTheFirstFrameOnly) {
    SceneObject* o = Fitted(P::BottomLeft);
    const Vector3 fitted = o->GetTransform().Position();
    // The anchor's world position changes with the camera, so a second fit would show as a moved
    // object.
    camera->GetTransform().SetPosition({5, 5, -10});
    StepFrames(2);
    EXPECT_EQ(o->GetTransform().Position(), fitted);
}

// The safe-area fitter and the stick live on a screen-space canvas of 1080 × 1920 pixels.
class SafeAreaFit : public UiTestScene {
protected:
    SceneObject* canvasObject = nullptr;
    void SetUp() override {
        canvasObject = MakeCanvas("Canvas");
        Canvas* canvas = canvasObject->GetComponent<Canvas>();
        canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
        // One canvas unit is three pixels, which is why the expected drops are a third of the
        // insets.
        canvas->scaleFactor = 3;
    }
    void TearDown() override { Screen::SetSize(540, 960); }
};

// In the first case the bottom inset decides: 102 / 3 = 34, and the larger top inset of 132 is
// ignored. With no bottom inset the top one counts: 90 / 3 = 30.
TEST_F(SafeAreaFit, MovesDownByTheInsetInCanvasUnitsAndOnlyOnce) {
    struct Case {
        float bottom, top; // insets in pixels
        float drop;        // canvas units
    };
    // The bottom inset where there is one; a notch over a flat bottom edge moves by the notch.
    for (const Case c : {Case{102, 132, 34}, Case{0, 90, 30}, Case{0, 0, 0}}) {
        Screen::SetSize(1080, 1920);
        // The rectangle is x, y, width and height measured from the bottom, so the first case is
        // 1686 pixels high.
        Screen::SetSafeArea({0, c.bottom, 1080, 1920 - c.bottom - c.top});
        // Nested a level down, under a group of its own, as panels are.
        SceneObject* group = MakeRect("Panel", canvasObject, 0, 0, 1080, 1920);
        // Each case needs a new bar, because a fitter that has already moved its object does not
        // move it again.
        SceneObject* bar = MakeRect("TopBar", group, 40, 1700, 1000, 200);
        bar->AddComponent<IphoneXTopFitter>();
        const Vector3 before = bar->GetTransform().LocalPosition();
        StepFrames(1);
        EXPECT_NEAR(bar->GetTransform().LocalPosition().y, before.y - c.drop, 1e-4f) << c.bottom << "/" << c.top;
        EXPECT_FLOAT_EQ(bar->GetTransform().LocalPosition().x, before.x);
        // Layout keeps the moved place on later frames.
        StepFrames(2);
        EXPECT_NEAR(bar->GetTransform().LocalPosition().y, before.y - c.drop, 1e-4f) << c.bottom << "/" << c.top;
        // Confirms that the drawn rectangle moved too, in pixels: (1700 - 34) × 3 = 4998 in the
        // first case.
        EXPECT_NEAR(bar->GetComponent<RectTransform>()->ScreenRect().y, (1700 - c.drop) * 3, 1e-2f);
    }
}

class Stick : public UiTestScene {
protected:
    SceneObject* stick = nullptr;
    Transform* knob = nullptr;
    void SetUp() override {
        SceneObject* canvas = MakeCanvas("Canvas");
        // The stick's centre at (300, 400) pixels; one canvas unit is one pixel here.
        stick = Make("Stick", canvas);
        auto* rect = stick->AddComponent<RectTransform>();
        rect->sizeDelta = {200, 200};
        rect->SetAnchors({0, 0}, {0, 0});
        rect->SetAnchoredPosition({300, 400});
        stick->AddComponent<Joystick>();
        knob = &Make("Knob", stick)->GetTransform();
        Make("Shine", stick);
        StepFrames(1);
    }
    Vector3 Knob() const { return knob->LocalPosition(); }
    void ExpectKnob(Vector3 expected) const {
        EXPECT_NEAR(Knob().x, expected.x, 1e-3f);
        EXPECT_NEAR(Knob().y, expected.y, 1e-3f);
        EXPECT_EQ(Knob().z, 0.0f);
    }
};

// Distance does not matter, just direction: a finger 10 pixels to the right pushes the knob the
// full 65 units. A finger exactly on the centre has no direction and puts the knob at zero.
TEST_F(Stick, KnobPointsTowardTheMovingFingerAtItsFixedDistance) {
    struct Case {
        Vector2 finger;
        Vector3 knob;
    };
    // Each component of a diagonal of length 65, about 45.96. The finger at (200, 500) is 100 left
    // of and 100 above the centre.
    const float d = 65.0f / std::sqrt(2.0f);
    for (const Case c : {Case{{310, 400}, {65, 0, 0}}, Case{{300, 100}, {0, -65, 0}}, Case{{200, 500}, {-d, d, 0}},
                         Case{{300, 400}, {0, 0, 0}}}) {
        // The knob keeps its place between cases, so this is the previous case's result and not
        // zero.
        const Vector3 before = Knob();
        Input::InjectTouchDown(1, {700, 900});
        StepFrames(1);
        ExpectKnob(before); // a touch that only began moves nothing
        Input::InjectTouchMove(1, c.finger);
        StepFrames(1);
        ExpectKnob(c.knob);
        // Resting and lifting leave it where it is.
        StepFrames(1);
        Input::InjectTouchUp(1);
        StepFrames(2);
        ExpectKnob(c.knob);
    }
}

// After the turn the stick's own x axis points up and its y axis points left, so a finger to the
// right reads as negative y. The scale does not alter the local distance, which stays 65.
TEST_F(Stick, WorksInTheStickOwnFrameAndTheLastMovingTouchWins) {
    // Turned a quarter left and doubled: the finger to the right is "down" for the stick.
    stick->GetTransform().SetLocalEulerAngles({0, 0, 90});
    stick->GetTransform().SetLocalScale({2, 2, 2});
    Input::InjectTouchDown(1, {800, 800});
    Input::InjectTouchDown(2, {800, 900});
    StepFrames(1);
    Input::InjectTouchMove(1, {300, 700}); // above
    Input::InjectTouchMove(2, {305, 400}); // right, later in touch order
    StepFrames(1);
    // The first touch alone would have given (65, 0, 0); the result shows that the later one
    // replaced it.
    ExpectKnob({0, -65, 0});
    // The second touch still rests on the screen, but a touch that does not move has no say.
    Input::InjectTouchMove(1, {300, 900}); // only the first moves now
    StepFrames(1);
    ExpectKnob({65, 0, 0});
}

// A minimal scene with one of each component. The corner and the scale mode are given by name, and
// the canvas has two pixels to the unit.
constexpr const char* kFittedScene = R"({"objects": [
  {"name": "Camera", "position": [0, 0, -10], "components": [{"type": "Camera"}]},
  {"name": "Floor", "components": [{"type": "ToScreenFitter", "fields": {"corner": "BottomCenter"}}]},
  {"name": "Canvas", "components": [
     {"type": "Canvas", "fields": {"scaleMode": "ConstantPixelSize", "scaleFactor": 2}}],
   "children": [
     {"name": "Top", "components": [{"type": "RectTransform"}, {"type": "IphoneXTopFitter"}]},
     {"name": "Stick", "components": [{"type": "RectTransform"}, {"type": "Joystick"}],
      "children": [{"name": "Knob", "components": [{"type": "RectTransform"}]}]}]}
]})";

// Shows that the components work when their fields come from parsed JSON, with the same results as
// when built in code.
TEST_F(SafeAreaFit, SceneFilesSetThemUp) {
    // Leaves 60 pixels at the bottom and 60 at the top; at two pixels to the unit, "Top" must drop
    // by 30.
    Screen::SetSafeArea({0, 60, 1080, 1800});
    std::vector<AssetError> errors;
    ASSERT_TRUE(SceneFile::ParseScene(scene, kFittedScene, "fitted.json", errors))
        << (errors.empty() ? "" : errors[0].ToString());
    SceneObject* floor = scene.FindByName("Floor");
    ASSERT_EQ(floor->GetComponent<ToScreenFitter>()->corner, P::BottomCenter);
    // Read before the first frame, in which the fitter moves the object.
    const float topBefore = scene.FindByName("Top")->GetTransform().LocalPosition().y;
    StepFrames(1);
    const Vector3 onScreen = Camera::Main()->WorldToScreenPoint(floor->GetTransform().Position());
    EXPECT_NEAR(onScreen.x, 540, 1e-2f);
    EXPECT_NEAR(onScreen.y, 0, 1e-2f);
    EXPECT_NEAR(scene.FindByName("Top")->GetTransform().LocalPosition().y, topBefore - 30, 1e-4f);

    const Vector3 stickAt = scene.FindByName("Stick")->GetTransform().Position();
    // The touch begins elsewhere and then moves, because a touch that has only begun does not move
    // the knob. Its end point is straight above the stick's centre, so the knob goes to 65 on y.
    Input::InjectTouchDown(1, {0, 0});
    StepFrames(1);
    Input::InjectTouchMove(1, {stickAt.x, stickAt.y + 50});
    StepFrames(1);
    EXPECT_NEAR(scene.FindByName("Knob")->GetTransform().LocalPosition().y, 65, 1e-3f);
}

} // namespace
} // namespace vexa::test
