/*
 * Drives a button with simulated pointer input and checks when a click counts, which state and
 * tint it shows, and which handlers run. The usual path is to build a canvas, step a frame so the
 * elements are in place, tap, then read a counter that the button's listener bumps. Hits depend on
 * stacking: a later sibling lies above an earlier one, and a graphic on top takes the tap unless
 * it is a child of the button or is no ray target. The later tests cover what happens around the
 * click: its order against Update, copied buttons, and a listener that destroys its own button.
 */
#include "platform/ui/PageView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIHandlers.h"
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vexa::test {
namespace {

struct TapCase {
    const char* what;
    Vector2 down, up;
    bool interactable;
    int clicks;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as the case type; without it a case would print as raw bytes.
void PrintTo(const TapCase& c, std::ostream* os) { *os << c.what; }

class ButtonTap : public UiTestScene, public ::testing::WithParamInterface<TapCase> {};

// The button covers (100..300, 100..200); a panel above it covers (600..1000, 0..1000).
TEST_P(ButtonTap, ClicksOnlyOnDownAndUpInside) {
    const auto& c = GetParam();
    SceneObject* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    Button* button = MakeButton("Button", canvas, 100, 100, 200, 100, &clicks);
    // The label covers (120..170, 120..170), so the taps at (150, 150) land on it as well. Of the
    // presses inside the button, only the one at (110, 110) meets the button's own image.
    MakeImage("Label", &button->Object(), 20, 20, 50, 50); // a child on top passes the tap on
    MakeImage("Panel", canvas, 600, 0, 400, 1000);
    button->interactable = c.interactable;
    StepFrames(1);
    Tap(c.down, c.up);
    // The extra frames let a late or doubled click show up in the count.
    StepFrames(2);
    EXPECT_EQ(clicks, c.clicks) << c.what;
}

// Both ends of the tap must be on the button. (50, 50) and (400, 150) miss it on bare canvas,
// while (700, 150) misses it on the panel.
INSTANTIATE_TEST_SUITE_P(Taps, ButtonTap,
                         ::testing::Values(TapCase{"down and up inside", {150, 150}, {150, 150}, true, 1},
                                           TapCase{"moved but still inside", {110, 110}, {290, 190}, true, 1},
                                           TapCase{"on the child label", {130, 130}, {130, 130}, true, 1},
                                           TapCase{"down outside, up inside", {50, 50}, {150, 150}, true, 0},
                                           TapCase{"down inside, up outside", {150, 150}, {400, 150}, true, 0},
                                           TapCase{"not interactable", {150, 150}, {150, 150}, false, 0},
                                           TapCase{"up on the panel above", {150, 150}, {700, 150}, true, 0}),
                         PrintedName());

TEST_F(UiTestScene, CoveredButtonTakesNoTap) {
    SceneObject* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    MakeButton("Button", canvas, 0, 0, 500, 500, &clicks);
    Image* cover = MakeImage("Cover", canvas, 0, 0, 500, 500);
    StepFrames(1);
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(clicks, 0);
    // The cover stays in the scene and only leaves the hit test, so the same tap now falls through
    // to the button.
    cover->raycastTarget = false;
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTestScene, TapRunsBeforeThisFramesUpdate) {
    struct Probe : Behaviour {
        int* clicks = nullptr;
        // Starts at -1 so that an Update that never ran can be told from one that ran before the
        // click and saw 0.
        int seen = -1;
        void Update() override { seen = *clicks; }
    };
    SceneObject* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    MakeButton("Button", canvas, 0, 0, 500, 500, &clicks);
    auto* probe = Make("Probe")->AddComponent<Probe>();
    // Update reads through this pointer unchecked, so it must be set before a frame runs.
    probe->clicks = &clicks;
    Down({100, 100});
    // The release is injected directly, so it is still waiting when the single frame below starts.
    // That frame must deliver the click first for Update to see 1.
    Input::InjectPointerUp({100, 100});
    StepFrames(1);
    EXPECT_EQ(probe->seen, 1);
}

TEST_F(UiTestScene, PressedStateShowsWhileHeldOverTheButton) {
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas, 0, 0, 500, 500, nullptr);
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    auto* image = button->Object().GetComponent<Image>();
    StepFrames(1);
    EXPECT_EQ(image->DrawColor(), (Color{1, 1, 1, 1}));
    Down({100, 100});
    EXPECT_EQ(button->CurrentState(), ButtonState::Pressed);
    EXPECT_EQ(image->DrawColor(), (Color{0.5f, 0.5f, 0.5f, 1}));
    // (800, 800) is off the 500 by 500 button with the pointer still down: the state drops to
    // Normal, and coming back without a new press restores Pressed.
    MoveTo({800, 800});
    EXPECT_EQ(button->CurrentState(), ButtonState::Normal);
    MoveTo({100, 100});
    EXPECT_EQ(button->CurrentState(), ButtonState::Pressed);
    Up({100, 100});
    EXPECT_EQ(button->CurrentState(), ButtonState::Normal);
    button->interactable = false;
    // interactable is a plain field, so the disabled tint is checked only after a frame has picked
    // the change up.
    StepFrames(1);
    EXPECT_EQ(image->DrawColor(), button->colors.disabledColor);
}

// A scene-data handler: registered by name, called on the target the button names.
struct Panel : Behaviour {
    int opened = 0;
    int chosen = 0;
    void OnOpen() { ++opened; }
    void OnChoose(int level) { chosen = level; }
};

TEST_F(UiTestScene, NamedHandlersAndCopiesOfButtons) {
    UIHandlers::Register<Panel>("OnOpen", &Panel::OnOpen);
    UIHandlers::Register<Panel>("OnChoose", &Panel::OnChoose);
    auto* panel = Make("Panel")->AddComponent<Panel>();
    SceneObject* canvas = MakeCanvas("Canvas");
    int listenerCalls = 0;
    Button* button = MakeButton("Button", canvas, 0, 0, 200, 200, &listenerCalls);
    button->onClick.persistentCalls.push_back({panel, "OnOpen", 0, nullptr});
    // The number is the argument for handlers that take one, so OnChoose receives 45; OnOpen takes
    // none and its 0 goes unused.
    button->onClick.persistentCalls.push_back({panel, "OnChoose", 45, nullptr});
    SceneObject* hint = Make("Hint", canvas);
    // With no behaviour as target the call goes to the object in the last field, and 0 stands for
    // false: the hint is switched off.
    button->onClick.persistentCalls.push_back({nullptr, "SetActive", 0, hint});

    // A copy keeps the named handlers but not the code listeners.
    SceneObject* copy = scene.Instantiate(button->Object(), canvas);
    // The copy moves to (500..700, 0..200), clear of the original, so each tap below reaches just
    // one of the two.
    copy->GetComponent<RectTransform>()->SetAnchoredPosition({500, 0});
    StepFrames(1);
    Tap({600, 100}, {600, 100});
    EXPECT_EQ(panel->opened, 1);
    EXPECT_EQ(panel->chosen, 45);
    EXPECT_FALSE(hint->IsActiveSelf());
    EXPECT_EQ(listenerCalls, 0);
    Tap({100, 100}, {100, 100});
    EXPECT_EQ(panel->opened, 2);
    EXPECT_EQ(listenerCalls, 1);
}

TEST_F(UiTestScene, ListenerMayDestroyItsButton) {
    SceneObject* canvas = MakeCanvas("Canvas");
    Button* button = MakeButton("Button", canvas, 0, 0, 200, 200, nullptr);
    int calls = 0;
    SceneObject* object = &button->Object();
    button->onClick.AddListener([&] {
        ++calls;
        // The button is destroyed while its own click is still being delivered. The second
        // listener must run all the same, which makes the count 2.
        Destroy(object);
    });
    button->onClick.AddListener([&] { ++calls; });
    StepFrames(1);
    Tap({100, 100}, {100, 100});
    StepFrames(1);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(ui->RaycastAll({100, 100}).empty());
}

} // namespace
} // namespace vexa::test
