/*
 * Exercises a paged view through its buttons, swipes and direct calls, and checks the page it
 * settles on and where that page lies on screen. The fixture builds a view as wide as the screen,
 * fills it with pages that each hold a button, and wires the previous and next buttons before the
 * view wakes. A page change takes effect at once in CurrentPage while the content is still
 * sliding, so tests that look at positions after an animated turn let time pass first. The tapped
 * field, written by the page buttons' listeners, tells a real tap from a swipe.
 */
#include "platform/ui/PageView.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiTestScene.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <string>

namespace vexa::test {
namespace {

// A full-width view of `pages` pages 1080 wide, with previous and next buttons below it.
class PageViewTest : public UiTestScene {
protected:
    // Must run before the fixture's other helpers, since they rely on the canvas, content and view
    // it sets.
    void Build(int pages) {
        canvas = MakeCanvas("Canvas");
        SceneObject* viewObject = MakeRect("View", canvas, 0, 400, 1080, 1200);
        viewObject->AddComponent<Image>();
        content = Make("Content", viewObject);
        content->AddComponent<RectTransform>();
        for (int i = 0; i < pages; ++i) AddPage("Page" + std::to_string(i));
        // Both buttons lie at y 0..200, below the view, which starts at y = 400, so tapping them
        // never touches a page.
        previous = MakeButton("Previous", canvas, 0, 0, 200, 200, nullptr);
        next = MakeButton("Next", canvas, 880, 0, 200, 200, nullptr);
        // Set up before the view wakes: it wires its buttons then.
        viewObject->SetActive(false);
        view = viewObject->AddComponent<PageView>();
        view->previousButton = previous;
        view->nextButton = next;
        viewObject->SetActive(true);
        StepFrames(1);
    }
    SceneObject* AddPage(const std::string& name) {
        SceneObject* page = Make(name, content);
        page->AddComponent<Image>();
        // On the shown page this button covers (440..640, 900..1100) of the screen: 500 inside the
        // page plus the view's 400. That is why taps go to (540, 1000).
        auto* button = MakeButton(name + "Button", page, 440, 500, 200, 200, nullptr);
        // The name is captured by value because the parameter is gone by the time the button is
        // tapped.
        button->onClick.AddListener([this, name] { tapped = name; });
        return page;
    }
    // Screen x of the page's left edge: 0 when the page fills the view, -1080 when it is one page
    // to the left.
    float PageLeft(int index) { return view->GetPage(index)->GetComponent<RectTransform>()->ScreenRect().x; }
    // One second has to be enough for the slide to finish, or the exact positions checked
    // afterwards would be off.
    void Settle() { StepSeconds(1); }
    // Moves in four equal steps instead of one jump: from 700 to 340 the pointer passes 610, 520
    // and 430.
    void Swipe(float fromX, float toX) {
        Down({fromX, 1000});
        for (int i = 1; i <= 4; ++i) MoveTo({fromX + (toX - fromX) * static_cast<float>(i) / 4, 1000});
        Up({toX, 1000});
    }

    SceneObject* canvas = nullptr;
    SceneObject* content = nullptr;
    PageView* view = nullptr;
    Button* previous = nullptr;
    Button* next = nullptr;
    std::string tapped;
};

TEST_F(PageViewTest, ButtonsTurnPagesAndStopAtTheEnds) {
    Build(3);
    EXPECT_EQ(view->CurrentPage(), 0);
    EXPECT_FALSE(previous->interactable);
    EXPECT_TRUE(next->interactable);
    Tap({100, 100}, {100, 100}); // previous at the first page: nothing
    EXPECT_EQ(view->CurrentPage(), 0);
    Tap({980, 100}, {980, 100});
    EXPECT_EQ(view->CurrentPage(), 1);
    // CurrentPage already names the target while the slide is under way, so it cannot be used to
    // tell that the view has come to rest.
    EXPECT_TRUE(view->IsMoving());
    Settle();
    EXPECT_FALSE(view->IsMoving());
    EXPECT_FLOAT_EQ(PageLeft(1), 0);
    EXPECT_FLOAT_EQ(PageLeft(0), -1080);
    view->NextPage();
    // The first call goes from page 1 to page 2, and this one finds no further page, so the index
    // stays at 2.
    view->NextPage(); // already heading for the last page
    Settle();
    EXPECT_EQ(view->CurrentPage(), 2);
    EXPECT_FLOAT_EQ(PageLeft(2), 0);
    EXPECT_FALSE(next->interactable);
    EXPECT_TRUE(previous->interactable);
    view->PreviousPage();
    Settle();
    EXPECT_EQ(view->CurrentPage(), 1);
}

struct SwipeCase {
    const char* what;
    int startPage;
    float fromX, toX;
    int endPage;
};
void PrintTo(const SwipeCase& c, std::ostream* os) { *os << c.what; }

class PageViewSwipe : public PageViewTest, public ::testing::WithParamInterface<SwipeCase> {};

TEST_P(PageViewSwipe, SnapsToAPage) {
    const auto& c = GetParam();
    Build(3);
    // Passing false jumps without a slide, so a single frame is enough before the swipe starts.
    view->GoToPage(c.startPage, false);
    StepFrames(1);
    Swipe(c.fromX, c.toX);
    // The nudge from 540 to 480 both starts and ends on the page's button, so there only the
    // movement keeps it from being a tap.
    EXPECT_TRUE(tapped.empty()) << "a swipe that starts on a page's button is no tap";
    Settle();
    EXPECT_EQ(view->CurrentPage(), c.endPage) << c.what;
    EXPECT_NEAR(PageLeft(c.endPage), 0, 1e-3f) << c.what;
}

// Distances are measured against a page 1080 wide. 360 is a third and turns the page, 60 is too
// little, and 1050 still moves by one page only. Past either end the view returns to the page it
// came from.
INSTANTIATE_TEST_SUITE_P(Swipes, PageViewSwipe,
                         ::testing::Values(SwipeCase{"left by a third: next page", 0, 700, 340, 1},
                                           SwipeCase{"right by a third: previous page", 1, 340, 700, 0},
                                           SwipeCase{"a nudge springs back", 1, 540, 480, 1},
                                           SwipeCase{"past the first page", 0, 200, 1000, 0},
                                           SwipeCase{"past the last page", 2, 1000, 100, 2},
                                           SwipeCase{"almost a whole page: the next one", 0, 1060, 10, 1}),
                         PrintedName());

TEST_F(PageViewTest, TapOnAPageButtonStillWorks) {
    Build(2);
    Tap({540, 1000}, {540, 1000});
    EXPECT_EQ(tapped, "Page0");
    view->GoToPage(1, false);
    StepFrames(1);
    Tap({540, 1000}, {540, 1000});
    EXPECT_EQ(tapped, "Page1");
}

TEST_F(PageViewTest, AppendCopiesAndRemoveAtIndex) {
    Build(1);
    SceneObject* pageTemplate = view->GetPage(0);
    pageTemplate->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        SceneObject* copy = view->AppendCopy(*pageTemplate);
        ASSERT_NE(copy, nullptr);
        copy->SetName("Chapter" + std::to_string(i));
        copy->SetActive(true);
    }
    // The switched-off template still counts as a page: 1 + 3 copies = 4, so the last copy has
    // index 3.
    EXPECT_EQ(view->PageCount(), 4);
    EXPECT_EQ(view->GetPage(3)->Name(), "Chapter2");
    view->RemoveAt(0); // the template's place
    EXPECT_EQ(view->PageCount(), 3);
    StepFrames(1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(view->GetPage(i)->Name(), "Chapter" + std::to_string(i));
        EXPECT_FLOAT_EQ(PageLeft(i), 1080.0f * static_cast<float>(i));
    }
    // The tap lands on the first copy's button, whose missing listener leaves tapped empty.
    Tap({540, 1000}, {540, 1000});
    EXPECT_TRUE(tapped.empty());
    EXPECT_EQ(view->GetPage(0)->GetComponentInChildren<Button>()->onClick.ListenerCount(), 0u)
        << "copies carry no code listeners";

    view->GoToPage(2, false);
    view->RemoveAt(0); // a page before the one shown: the shown page stays in view
    // Chapter2 was at index 2 and moves down to 1 when a page before it goes, so the current index
    // has to follow it.
    EXPECT_EQ(view->CurrentPage(), 1);
    EXPECT_EQ(view->GetPage(1)->Name(), "Chapter2");
    StepFrames(1);
    EXPECT_FLOAT_EQ(PageLeft(1), 0);
    view->RemoveAt(1); // the shown last page: its neighbour takes its place
    EXPECT_EQ(view->CurrentPage(), 0);
    EXPECT_EQ(view->PageCount(), 1);
    // With one page left there is nowhere to go, so the next button must be switched off too.
    EXPECT_FALSE(next->interactable);
}

TEST_F(PageViewTest, ScaledViewStillSnapsToWholePages) {
    Build(3);
    // The level selection scales its view to the screen's shape.
    view->GetTransform().SetLocalScale({1.19f, 1.19f, 1.19f});
    StepFrames(1);
    Swipe(900, 500);
    Settle();
    EXPECT_EQ(view->CurrentPage(), 1);
    // The scroll position is in the view's own units, so one page is still 1080, although at this
    // scale it covers about 1285 pixels on screen. Likewise the 400 pixel swipe is about 336
    // units.
    EXPECT_NEAR(view->ScrollPosition(), 1080, 1e-3f);
}

} // namespace
} // namespace vexa::test
