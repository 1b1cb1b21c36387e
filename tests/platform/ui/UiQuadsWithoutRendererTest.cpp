// A headless run that no one watches may skip the interface's render pass; the interface must
// still lay out, show button states and take taps exactly as before.
#include "tests/platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

namespace vexa {
namespace {

class UiQuadsWithoutRenderer : public test::UiTestScene {};

TEST_F(UiQuadsWithoutRenderer, SkippedQuadsLeaveLayoutAndTapsAlone) {
    SceneObject* canvas = MakeCanvas("Canvas");
    int clicks = 0;
    Button* button = MakeButton("Button", canvas, 100, 100, 200, 100, &clicks);
    StepFrames(1);
    ASSERT_EQ(ui->Batch().QuadCount(), 1u);

    ui->SetQuadsWithoutRenderer(false);
    StepFrames(1);
    EXPECT_EQ(ui->Batch().QuadCount(), 0u);
    // Moved after the switch: the tap lands where layout put it this frame.
    button->GetComponent<RectTransform>()->SetAnchoredPosition({500, 100});
    StepFrames(1);
    Tap({150, 150}, {150, 150});
    EXPECT_EQ(clicks, 0);
    Tap({550, 150}, {550, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ui->Batch().QuadCount(), 0u);
    // Nothing is drawn, but the button still shows its state on its graphic.
    button->interactable = false;
    StepFrames(1);
    EXPECT_FLOAT_EQ(button->TargetGraphic()->Tint().a, button->colors.disabledColor.a);
    button->interactable = true;

    ui->SetQuadsWithoutRenderer(true);
    StepFrames(1);
    EXPECT_EQ(ui->Batch().QuadCount(), 1u);
}

} // namespace
} // namespace vexa
