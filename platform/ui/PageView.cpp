/*
 * One scroll offset in canvas units drives the view: drags, the snap animation and direct jumps
 * write it, and LayoutPages turns it into the position of the content rectangle. Apart from
 * RemoveAt, the methods that change the offset don't move anything themselves, so the change shows
 * when LayoutPages next runs. A drag goes through BeginDrag, Drag and EndDrag; EndDrag picks a
 * page and hands it to GoToPage, which starts the animation that Update carries on. The current
 * page is the one being turned to, so it changes when a turn starts, not when it ends.
 */
#include "platform/ui/PageView.h"

#include "platform/scene/FieldInfo.h"

#include "platform/core/Assert.h"
#include "platform/scene/Engine.h"
#include "platform/tween/Ease.h"
#include "platform/ui/Button.h"
#include "platform/ui/ExactComponent.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace vexa {

namespace {

// How far past the first or last page a drag may pull, in pages.
constexpr float kOverscroll = 0.3f;

// A child without a rectangle is given one, so a plain object can serve as a page.
RectTransform& RectOf(SceneObject& object) {
    auto* rect = ExactComponent<RectTransform>(object);
    return rect ? *rect : *object.AddComponent<RectTransform>();
}

} // namespace

// Drag and animation state keep their defaults and the offset is worked out from the page, so a
// copy taken in mid-turn lies exactly on its page: page 2 with a stride of 800 starts at 1600.
PageView::PageView(const PageView& other)
    : Behaviour(other), content(other.content), previousButton(other.previousButton), nextButton(other.nextButton),
      spacing(other.spacing), snapDuration(other.snapDuration), swipeThreshold(other.swipeThreshold),
      clipPages(other.clipPages), currentPage(other.currentPage),
      scroll(static_cast<float>(other.currentPage) * other.PageStride()) {}

RectTransform* PageView::Content() const {
    if (RectTransform* c = content.Get()) return c;
    for (Transform* child : GetTransform().Children()) {
        // A destroyed object can still be listed among the children; the loops here skip such
        // objects so that counts, indices and positions agree.
        if (child->Object().IsDestroyed()) continue;
        if (auto* rect = ExactComponent<RectTransform>(child->Object())) return rect;
    }
    return nullptr;
}

int PageView::PageCount() const {
    RectTransform* c = Content();
    if (!c) return 0;
    int count = 0;
    for (Transform* child : c->GetTransform().Children()) {
        if (!child->Object().IsDestroyed()) ++count;
    }
    return count;
}

SceneObject* PageView::GetPage(int index) const {
    RectTransform* c = Content();
    if (!c || index < 0) return nullptr;
    int i = 0;
    for (Transform* child : c->GetTransform().Children()) {
        if (child->Object().IsDestroyed()) continue;
        // Only living children advance the counter: with A, a destroyed child and B, index 1 gives
        // B.
        if (i++ == index) return &child->Object();
    }
    return nullptr;
}

// The width comes from the rectangle around the content, or from the view's own when there is
// none. A width of 800 with spacing 20 gives a stride of 820.
float PageView::PageStride() const {
    RectTransform* c = Content();
    RectTransform* view = c ? c->ParentRect() : nullptr;
    if (!view) view = ExactComponent<RectTransform>(Object());
    return (view ? view->Size().x : 0) + spacing;
}

void PageView::LayoutPages() {
    RectTransform* c = Content();
    if (!c) return;
    float stride = PageStride();
    float width = stride - spacing;
    int count = PageCount();
    // Pinned to the left edge and stretched from bottom to top, so the width is sizeDelta.x alone
    // and the height follows the parent. The content is sized before the pages because their
    // anchors are resolved against its rectangle.
    c->SetAnchors({0, 0}, {0, 1});
    c->pivot = {0, 0.5f};
    // There is one gap fewer than there are pages: 3 pages at stride 820 with spacing 20 take
    // 2440. Without pages the sum would be -20, hence the floor of 0.
    c->sizeDelta = {std::max(0.0f, static_cast<float>(count) * stride - spacing), 0};
    // Scrolling forward moves the content left. This follows the anchors and pivot because placing
    // the rectangle reads them.
    c->SetAnchoredPosition({-scroll, 0});
    int i = 0;
    for (Transform* child : c->GetTransform().Children()) {
        if (child->Object().IsDestroyed()) continue;
        RectTransform& page = RectOf(child->Object());
        page.SetAnchors({0, 0}, {0, 1});
        page.pivot = {0, 0.5f};
        page.sizeDelta = {width, 0};
        page.SetAnchoredPosition({static_cast<float>(i) * stride, 0});
        ++i;
    }
}

void PageView::GoToPage(int index, bool animate) {
    int count = PageCount();
    // The inner max keeps the upper bound from dropping below 0 when there are no pages; the
    // result is then page 0.
    currentPage = std::clamp(index, 0, std::max(0, count - 1));
    if (animate && snapDuration > 0) {
        SnapTo(currentPage);
    } else {
        animating = false;
        scroll = static_cast<float>(currentPage) * PageStride();
    }
    RefreshButtons();
}

void PageView::NextPage() {
    // Counts from the page being turned to, so a second press during a turn goes one page further.
    if (currentPage + 1 < PageCount()) GoToPage(currentPage + 1);
}

void PageView::PreviousPage() {
    if (currentPage > 0) GoToPage(currentPage - 1);
}

SceneObject* PageView::AppendCopy(const SceneObject& page) {
    RectTransform* c = Content();
    if (!VEXA_ASSERT(c, "a page view needs a content rectangle to hold its pages")) return nullptr;
    SceneObject* copy = GetEngine().GetScene().Instantiate(page, &c->Object());
    if (!copy) return nullptr;
    copy->GetTransform().SetSiblingIndex(c->GetTransform().ChildCount() - 1);
    LayoutPages();
    RefreshButtons();
    return copy;
}

void PageView::RemoveAt(int index) {
    SceneObject* page = GetPage(index);
    if (!VEXA_ASSERT(page, "RemoveAt: no page at that index")) return;
    GetEngine().GetScene().Destroy(page);
    // Pages behind the removed one move down an index: with page 3 shown, removing page 1 makes it
    // page 2. If the shown page itself goes, the index stays and the next page takes its place.
    if (index < currentPage) --currentPage;
    currentPage = std::clamp(currentPage, 0, std::max(0, PageCount() - 1));
    animating = false;
    scroll = static_cast<float>(currentPage) * PageStride();
    LayoutPages();
    RefreshButtons();
}

float PageView::LocalX(Vector2 screenPoint) const {
    RectTransform* c = Content();
    // Measured in the content's parent, which stays still while the content scrolls; in the
    // content's own frame each scroll step would shift the reading.
    const Transform& frame = c && c->GetTransform().Parent() ? *c->GetTransform().Parent() : GetTransform();
    return frame.InverseTransformPoint({screenPoint.x, screenPoint.y, frame.Position().z}).x;
}

void PageView::BeginDrag(Vector2 screenPoint) {
    dragging = true;
    // Touching the view stops a running snap where it is, and the drag goes on from that offset.
    animating = false;
    dragStartLocal = LocalX(screenPoint);
    dragStartScroll = scroll;
}

void PageView::Drag(Vector2 screenPoint) {
    if (!dragging) return;
    float stride = PageStride();
    float last = static_cast<float>(std::max(0, PageCount() - 1)) * stride;
    // Worked out from the start of the drag, not added up step by step. A finger moving 200 units
    // left raises the offset by 200; with 3 pages at stride 800 it stays between -240 and 1840.
    scroll = std::clamp(dragStartScroll - (LocalX(screenPoint) - dragStartLocal), -kOverscroll * stride,
                        last + kOverscroll * stride);
}

void PageView::EndDrag(Vector2 screenPoint) {
    if (!dragging) return;
    Drag(screenPoint);
    dragging = false;
    float stride = PageStride();
    // The division below needs a positive stride.
    if (stride <= 0) return;
    float moved = scroll - static_cast<float>(currentPage) * stride;
    int target = currentPage;
    float pages = std::abs(moved) / stride;
    if (pages > swipeThreshold) {
        // Past the threshold at least one page turns, even where rounding gives 0. At stride 800
        // and threshold 0.15, a move of 160 is 0.2 pages and turns one; 1300 is 1.625 and turns
        // two.
        int turn = std::max(1, static_cast<int>(std::lround(pages)));
        target += moved > 0 ? turn : -turn;
    }
    // Also called when the target is unchanged, to ease the content back to its page; a target
    // beyond either end is clamped there.
    GoToPage(target);
}

void PageView::SnapTo(int index) {
    animating = true;
    // Starting from the present offset lets a turn begin in mid-drag or mid-turn without a jump.
    animationFrom = scroll;
    animationTo = static_cast<float>(index) * PageStride();
    animationStart = GetEngine().Clock().unscaledTime;
}

void PageView::RefreshButtons() {
    int count = PageCount();
    if (Button* previous = previousButton.Get()) previous->SetInteractable(currentPage > 0);
    if (Button* next = nextButton.Get()) next->SetInteractable(currentPage + 1 < count);
}

void PageView::Awake() {
    // The listeners hold a Ref, not `this`, and look the view up at each click, since a button may
    // outlive it.
    Ref<PageView> self(this);
    if (Button* previous = previousButton.Get()) {
        previous->onClick.AddListener([self] {
            if (PageView* view = self.Get()) view->PreviousPage();
        });
    }
    if (Button* next = nextButton.Get()) {
        next->onClick.AddListener([self] {
            if (PageView* view = self.Get()) view->NextPage();
        });
    }
    RefreshButtons();
}

void PageView::Update() {
    if (animating) {
        double elapsed = GetEngine().Clock().unscaledTime - animationStart;
        // Covers a snapDuration set to zero during a turn: the turn then ends at once.
        float t = snapDuration > 0 ? static_cast<float>(elapsed / snapDuration) : 1.0f;
        if (t >= 1) {
            scroll = animationTo;
            animating = false;
        } else {
            scroll = animationFrom + (animationTo - animationFrom) * Evaluate(Ease::OutCubic, t);
        }
    }
    // Pages can be added or destroyed through the scene without a call to this class, so the
    // buttons are brought up to date on each update.
    RefreshButtons();
}

VEXA_REGISTER_COMPONENT(PageView, VEXA_FIELD(content), VEXA_FIELD(previousButton), VEXA_FIELD(nextButton),
                        VEXA_FIELD(spacing), VEXA_FIELD(snapDuration), VEXA_FIELD(swipeThreshold),
                        VEXA_FIELD(clipPages));

} // namespace vexa
