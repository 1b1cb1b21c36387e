/*
 * Checks which graphics lie under a screen point and in what order, by comparing lists of object
 * names, topmost first. Each test builds a small hierarchy with overlapping rectangles, steps a
 * frame so that layout is up to date, and asks the UI system for the hits at chosen points. Order
 * comes first from the canvas sorting order and then from the hierarchy, where children lie above
 * parents and later siblings above earlier ones. Several expectations are repeated after a flag
 * changes, with the scene otherwise the same, so the flag alone explains the difference.
 */
#include "platform/ui/PageView.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestScene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vexa::test {
namespace {

class GraphicRaycasterTest : public UiTestScene {
protected:
    // Keeps the order RaycastAll returns, so comparing with a list of names checks stacking as
    // well as membership.
    std::vector<std::string> NamesAt(Vector2 p) {
        std::vector<std::string> names;
        for (Graphic* g : ui->RaycastAll(p)) names.push_back(g->Object().Name());
        return names;
    }
    using Names = std::vector<std::string>;
};

TEST_F(GraphicRaycasterTest, TopmostFirstInHierarchyOrder) {
    SceneObject* canvas = MakeCanvas("Canvas");
    Image* panel = MakeImage("Panel", canvas, 0, 0, 1080, 1920);
    MakeImage("Left", &panel->Object(), 100, 100, 400, 400);
    Image* right = MakeImage("Right", &panel->Object(), 300, 100, 400, 400);
    MakeImage("Badge", &right->Object(), 0, 0, 50, 50);
    StepFrames(1);
    // Right starts at x = 300 and Badge is 50 wide, so x = 350 lies exactly on Badge's right edge,
    // and the edge counts as a hit.
    EXPECT_EQ(NamesAt({350, 120}), (Names{"Badge", "Right", "Left", "Panel"}));
    // Right begins at x = 300, so only Left (100..500) and the panel behind it are here.
    EXPECT_EQ(NamesAt({150, 150}), (Names{"Left", "Panel"}));
    EXPECT_EQ(NamesAt({900, 1800}), (Names{"Panel"}));
    EXPECT_TRUE(NamesAt({1200, 100}).empty()) << "off the screen";
    // The component's own list is the same for its canvas.
    EXPECT_EQ(canvas->GetComponent<GraphicRaycaster>()->Raycast({350, 120}).size(), 4u);
}

TEST_F(GraphicRaycasterTest, SkipsWhatCannotBeHit) {
    SceneObject* canvas = MakeCanvas("Canvas");
    MakeImage("Back", canvas, 0, 0, 500, 500);
    Image* hidden = MakeImage("Hidden", canvas, 0, 0, 500, 500);
    Image* disabled = MakeImage("Disabled", canvas, 0, 0, 500, 500);
    Image* decoration = MakeImage("Decoration", canvas, 0, 0, 500, 500);
    Image* faded = MakeImage("Faded", canvas, 0, 0, 500, 500);
    Image* shrunk = MakeImage("Shrunk", canvas, 0, 0, 500, 500);
    SceneObject* inactiveParent = MakeRect("InactiveParent", canvas, 0, 0, 500, 500);
    // This image stays active itself; it is the parent's state that must keep it out of the
    // result.
    MakeImage("UnderInactive", inactiveParent, 0, 0, 500, 500);
    hidden->Object().SetActive(false);
    disabled->SetEnabled(false);
    decoration->raycastTarget = false;
    faded->SetAlpha(0); // still blocks taps: a faded-out panel is still there
    // A scale of 0 in x and y leaves the rectangle no area to hit.
    shrunk->GetTransform().SetLocalScale({0, 0, 1});
    inactiveParent->SetActive(false);
    StepFrames(1);
    EXPECT_EQ(NamesAt({100, 100}), (Names{"Faded", "Back"}));
}

TEST_F(GraphicRaycasterTest, CanvasesSortByOrderAndNestedCanvasesCanOverride) {
    SceneObject* high = MakeCanvas("High", 5);
    SceneObject* low = MakeCanvas("Low", 0);
    MakeImage("HighImage", high, 0, 0, 500, 500);
    Image* lowImage = MakeImage("LowImage", low, 0, 0, 500, 500);
    SceneObject* popup = MakeCanvas("Popup", 0, &lowImage->Object());
    // The popup is nested under Low, whose order is 0. With its own order of 10 in force it rises
    // above High at 5 as well.
    popup->GetComponent<Canvas>()->overrideSorting = true;
    popup->GetComponent<Canvas>()->sortingOrder = 10;
    auto* popupRect = popup->GetComponent<RectTransform>();
    // Anchors at the parent's corners with a zero sizeDelta make the popup exactly as large as
    // LowImage.
    popupRect->SetAnchors({0, 0}, {1, 1});
    popupRect->sizeDelta = {0, 0};
    MakeImage("PopupImage", popup, 0, 0, 100, 100);
    // Created after the popup and so a later sibling, yet it stays below it: the overriding canvas
    // is sorted apart from the hierarchy around it.
    MakeImage("LowChild", &lowImage->Object(), 0, 0, 100, 100);
    StepFrames(1);
    EXPECT_EQ(NamesAt({50, 50}), (Names{"PopupImage", "HighImage", "LowChild", "LowImage"}));

    // Without a ray caster a canvas draws but takes no taps.
    high->GetComponent<GraphicRaycaster>()->SetEnabled(false);
    EXPECT_EQ(NamesAt({50, 50}), (Names{"PopupImage", "LowChild", "LowImage"}));
    // Drawing order is the reverse of the hit order, ray caster or not.
    StepFrames(1);
    // The four quads are the four images, HighImage among them, although it no longer takes hits.
    EXPECT_EQ(ui->Batch().QuadCount(), 4u);
}

TEST_F(GraphicRaycasterTest, RotatedAndTextElementsHitInsideTheirRectangles) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* wheel = Make("Wheel", canvas);
    auto* rect = wheel->AddComponent<RectTransform>();
    rect->sizeDelta = {400, 100};
    wheel->AddComponent<Image>();
    // The turned bar covers (490..590, 760..1160). The point 150 above the centre is inside only
    // because of the turn, and the point 150 to the right would be inside only without it.
    wheel->GetTransform().SetLocalEulerAngles({0, 0, 90});
    auto* label = MakeRect("Label", canvas, 0, 0, 300, 80)->AddComponent<Text>();
    label->text = "Level 1 | 1";
    StepFrames(1);
    // The bar is 400 wide and 100 high, turned upright at the screen's centre (540, 960).
    EXPECT_EQ(NamesAt({540, 960 + 150}), (Names{"Wheel"}));
    EXPECT_TRUE(NamesAt({540 + 150, 960}).empty());
    EXPECT_EQ(NamesAt({10, 10}), (Names{"Label"}));
}

TEST_F(GraphicRaycasterTest, PageViewportClipsItsPages) {
    SceneObject* canvas = MakeCanvas("Canvas");
    SceneObject* viewObject = MakeRect("View", canvas, 100, 100, 400, 400);
    auto* view = viewObject->AddComponent<PageView>();
    SceneObject* content = Make("Content", viewObject);
    content->AddComponent<RectTransform>();
    for (const char* name : {"Page0", "Page1"}) {
        // The pages get no size here; the view lays them out at its own width of 400, which puts
        // Page0 at x 100..500 and Page1 at 500..900.
        Image* page = Make(name, content)->AddComponent<Image>();
        (void)page;
    }
    StepFrames(1);
    EXPECT_EQ(view->PageCount(), 2);
    EXPECT_EQ(NamesAt({300, 300}), (Names{"Page0"}));
    // Page 1 lies right of the view: inside its own rectangle but outside the viewport.
    EXPECT_TRUE(NamesAt({700, 300}).empty());
    // With clipping off, the same point at x = 700 hits Page1 although the view ends at x = 500.
    view->clipPages = false;
    EXPECT_EQ(NamesAt({700, 300}), (Names{"Page1"}));
}

} // namespace
} // namespace vexa::test
