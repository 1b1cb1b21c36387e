#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace vexa {

class Button;
class RectTransform;
class SceneObject;

// A horizontal scroll view of pages, each as wide as the view, that always comes to rest on a
// page. The pages are the children of `content`; a swipe with the finger or the previous and next
// buttons turn them. The view places its content and pages itself (their anchors are overwritten).
class PageView final : public Behaviour {
public:
    PageView() = default;
    // A copy shows the same page, at rest.
    PageView(const PageView& other);

    Ref<RectTransform> content; // empty: the first child with a rectangle
    Ref<Button> previousButton;
    Ref<Button> nextButton;
    float spacing = 0;          // canvas units between pages
    float snapDuration = 0.25f; // real seconds to come to rest
    // A swipe that travels this fraction of a page turns to the next page in its direction.
    float swipeThreshold = 0.15f;
    // Hides what lies outside the view's rectangle (drawing and taps).
    bool clipPages = true;

    int PageCount() const;
    SceneObject* GetPage(int index) const;
    int CurrentPage() const { return currentPage; }
    // Turns to `index` (clamped to the pages); with animate false it is there at once.
    void GoToPage(int index, bool animate = true);
    void NextPage();
    void PreviousPage();
    // A copy of `page` appended after the last page (the copy is returned, active as `page` is).
    SceneObject* AppendCopy(const SceneObject& page);
    // Destroys the page at `index`; the page shown stays in view when another one goes.
    void RemoveAt(int index);

    // Distance scrolled from page 0, in canvas units (a page is the view's width plus spacing).
    float ScrollPosition() const { return scroll; }
    float PageStride() const;
    bool IsDragging() const { return dragging; }
    bool IsMoving() const { return animating || dragging; }

    // The interface system's pointer calls (screen pixels).
    void BeginDrag(Vector2 screenPoint);
    void Drag(Vector2 screenPoint);
    void EndDrag(Vector2 screenPoint);

    // Places content and pages in the view (the interface system's layout pass).
    void LayoutPages();
    RectTransform* Content() const;

    void Awake() override;
    void Update() override;

private:
    float LocalX(Vector2 screenPoint) const;
    void SnapTo(int index);
    void RefreshButtons();

    int currentPage = 0;
    float scroll = 0;
    bool dragging = false;
    float dragStartLocal = 0;
    float dragStartScroll = 0;
    bool animating = false;
    float animationFrom = 0;
    float animationTo = 0;
    double animationStart = 0;
};

} // namespace vexa
