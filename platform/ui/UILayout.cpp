#include "platform/ui/UILayout.h"

#include "platform/core/BitCast.h"
#include "platform/scene/ComponentType.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ExactComponent.h"
#include "platform/ui/PageView.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <cstdint>

namespace vexa {

bool UILayout::Run(const std::vector<Canvas*>& roots) {
    if (kept && !placesOutside) {
        const Change change = Compare(roots);
        if (change == Change::None) return false;
        if (change == Change::Rectangles) {
            ++passes;
            PlaceAgain();
            return true;
        }
    }
    ++passes;
    fitted.clear();
    elements.clear();
    views.clear();
    placesOutside = false;
    for (Canvas* canvas : roots) {
        canvas->Fit();
        fitted.push_back(Read(*canvas));
        Lay(canvas->Object());
    }
    // Every element may move before the next whole pass: room for all of them now.
    moved.reserve(elements.size());
    kept = true;
    return true;
}

// Each object is read back once it is placed: nothing later in the walk writes to it (children
// only write themselves, and a page view's pages lie below it or the record is not trusted).
void UILayout::Lay(SceneObject& object) {
    Element e;
    e.object = &object;
    const auto index = static_cast<std::uint32_t>(elements.size());
    e.end = index + 1;
    if (object.IsDestroyed() || !object.IsActiveInHierarchy()) {
        e.structure = object.StructureVersion();
        elements.push_back(e);
        return;
    }
    RectTransform* rect = ExactComponent<RectTransform>(object);
    if (rect) rect->Apply();
    if (auto* view = ExactComponent<PageView>(object); view && view->IsActiveAndEnabled()) {
        view->LayoutPages();
        const RectTransform* content = view->Content();
        const Transform& self = object.GetTransform();
        if (content && (&content->GetTransform() == &self || !content->GetTransform().IsChildOf(self)))
            placesOutside = true;
        views.push_back(Read(*view));
        views.back().element = index;
        e.pages = static_cast<std::uint32_t>(views.size());
    }
    e.structure = object.StructureVersion();
    e.rect = rect;
    if (rect) e.placement = Read(*rect);
    elements.push_back(e);
    for (Transform* child : object.GetTransform().Children()) Lay(child->Object());
    elements[index].end = static_cast<std::uint32_t>(elements.size());
}

UILayout::Fitted UILayout::Read(const Canvas& canvas) {
    Fitted f;
    f.canvas = &canvas;
    f.id = canvas.Id();
    f.screen = UISystem::ScreenSize();
    f.scaleMode = static_cast<int>(canvas.scaleMode);
    f.referenceResolution = canvas.referenceResolution;
    f.matchWidthOrHeight = canvas.matchWidthOrHeight;
    f.scaleFactor = canvas.scaleFactor;
    const Transform& t = canvas.GetTransform();
    f.parent = t.Parent();
    f.parentVersion = f.parent ? f.parent->WorldVersion() : 0;
    f.localPosition = t.LocalPosition();
    f.localRotation = t.LocalRotation();
    f.localScale = t.LocalScale();
    return f;
}

UILayout::Placement UILayout::Read(const RectTransform& rect) {
    Placement p;
    p.anchorMin = rect.anchorMin;
    p.anchorMax = rect.anchorMax;
    p.pivot = rect.pivot;
    p.sizeDelta = rect.sizeDelta;
    p.anchoredPosition = rect.anchoredPosition;
    p.localPosition = rect.GetTransform().LocalPosition();
    p.drivenByCanvas = rect.IsDrivenByCanvas();
    return p;
}

UILayout::Pages UILayout::Read(const PageView& view) {
    Pages p;
    p.view = &view;
    p.content = view.Content();
    p.scroll = view.ScrollPosition();
    p.spacing = view.spacing;
    p.stride = view.PageStride();
    p.count = view.PageCount();
    return p;
}

bool UILayout::Same(const Fitted& a, const Fitted& b) {
    return a.canvas == b.canvas && a.id == b.id && SameBits(a.screen, b.screen) && a.scaleMode == b.scaleMode &&
           SameBits(a.referenceResolution, b.referenceResolution) &&
           SameBits(a.matchWidthOrHeight, b.matchWidthOrHeight) && SameBits(a.scaleFactor, b.scaleFactor) &&
           a.parent == b.parent && a.parentVersion == b.parentVersion && SameBits(a.localPosition, b.localPosition) &&
           SameBits(a.localRotation, b.localRotation) && SameBits(a.localScale, b.localScale);
}

// Two floats at a time; what changes most often (a moved or resized element) first.
bool UILayout::Holds(const Placement& kept, const RectTransform& rect) {
    const auto word = [](Vector2 v) { return BitCast<std::uint64_t>(v); };
    return word(kept.anchoredPosition) == word(rect.anchoredPosition) &&
           SameBits(kept.localPosition, rect.GetTransform().LocalPosition()) &&
           word(kept.sizeDelta) == word(rect.sizeDelta) && word(kept.anchorMin) == word(rect.anchorMin) &&
           word(kept.anchorMax) == word(rect.anchorMax) && word(kept.pivot) == word(rect.pivot) &&
           kept.drivenByCanvas == rect.IsDrivenByCanvas();
}

bool UILayout::Same(const Pages& a, const Pages& b) {
    return a.view == b.view && a.content == b.content && SameBits(a.scroll, b.scroll) &&
           SameBits(a.spacing, b.spacing) && SameBits(a.stride, b.stride) && a.count == b.count;
}

// What was kept is compared in walk order and never followed past a change of structure: an
// object is read only after its parent's structure version said it is still there.
UILayout::Change UILayout::Compare(const std::vector<Canvas*>& roots) {
    if (roots.size() != fitted.size()) return Change::Everything;
    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (!Same(fitted[i], Read(*roots[i]))) return Change::Everything;
    }
    moved.clear();
    // The first element of each root's walk is the root canvas's own object, live as the canvas is.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const Element& e = elements[i];
        if (e.object->StructureVersion() != e.structure) return Change::Everything;
        if (e.pages && !Same(views[e.pages - 1], Read(*views[e.pages - 1].view))) return Change::Everything;
        if (e.rect && !Holds(e.placement, *e.rect)) {
            // A canvas sizes its own rectangle and a page view sets its pages' values again: only a
            // whole pass does that.
            if (e.placement.drivenByCanvas || AmongPages(i)) return Change::Everything;
            moved.push_back(static_cast<std::uint32_t>(i));
        }
    }
    return moved.empty() ? Change::None : Change::Rectangles;
}

bool UILayout::AmongPages(std::size_t element) const {
    for (const Pages& p : views) {
        if (p.element < element && element < elements[p.element].end) return true;
    }
    return false;
}

// Each changed rectangle and everything below it, in walk order; a rectangle below one already
// placed again is not placed twice.
void UILayout::PlaceAgain() {
    std::uint32_t placedUpTo = 0;
    for (const std::uint32_t first : moved) {
        if (first < placedUpTo) continue;
        const std::uint32_t end = elements[first].end;
        for (std::uint32_t i = first; i < end; ++i) {
            Element& e = elements[i];
            if (!e.rect) continue;
            e.rect->Apply();
            e.placement = Read(*e.rect);
        }
        placedUpTo = end;
    }
}

} // namespace vexa
