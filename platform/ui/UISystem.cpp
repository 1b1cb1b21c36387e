#include "platform/ui/UISystem.h"
#include "platform/ui/ExactComponent.h"

#include "platform/data/Resources.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/GraphicRaycaster.h"
#include "platform/ui/PageView.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Screen.h"

#include <algorithm>

namespace vexa {

namespace {

// Pixels the pointer must travel while down before a press becomes a drag.
constexpr float kDragThreshold = 10.0f;

// Where Visit puts its results; a null buttons pointer means the caller wants graphics only.
struct Walk {
    std::vector<UISystem::DrawItem>* items;
    std::vector<Button*>* buttons;
};

// Rectangles that do not meet give zero size, not a negative one: spans 0 to 10 and 20 to 30 give
// x0 = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// `pageParent`: the content object of the nearest clipping page view above, whose children are
// its pages.
void Visit(const SceneObject& object, int order, bool raycastable, bool clipped, Rect clip, Walk& walk,
           const Transform* pageParent, bool isPage) {
    if (object.IsDestroyed() || !object.IsActiveInHierarchy()) return;
    // A page that lies wholly outside its view is neither drawn nor hit: skip all of it.
    if (isPage && clipped) {
        if (const auto* rect = ExactComponent<RectTransform>(object); rect && !Overlaps(rect->ScreenRect(), clip))
            return;
    }
    if (const auto* nested = ExactComponent<Canvas>(object)) {
        if (nested->IsActiveAndEnabled() && nested->overrideSorting) order = nested->sortingOrder;
    }
    if (const auto* raycaster = ExactComponent<GraphicRaycaster>(object)) {
        if (raycaster->IsActiveAndEnabled()) raycastable = true;
    }
    for (const auto& component : object.Components()) {
        if (component->LifecycleState().destroyed || !component->IsEnabled()) continue;
        if (auto* graphic = dynamic_cast<Graphic*>(component.get())) {
            walk.items->push_back({graphic, order, clipped, clip, raycastable});
        } else if (walk.buttons) {
            if (auto* button = dynamic_cast<Button*>(component.get())) walk.buttons->push_back(button);
        }
    }
    if (const auto* view = ExactComponent<PageView>(object)) {
        if (view->IsActiveAndEnabled() && view->clipPages) {
            if (const auto* rect = ExactComponent<RectTransform>(object)) {
                Rect viewport = rect->ScreenRect();
                clip = clipped ? Intersect(clip, viewport) : viewport;
                clipped = true;
                if (const RectTransform* content = view->Content()) pageParent = &content->GetTransform();
            }
        }
    }
    const Transform& self = object.GetTransform();
    for (const Transform* child : self.Children()) {
        Visit(child->Object(), order, raycastable, clipped, clip, walk, pageParent, pageParent == &self);
    }
}

} // namespace

UISystem::UISystem(Engine& e) : engine(&e) {
    RegisterLoaders();
    // Picks up canvases that were already enabled before this system existed; AddCanvas ignores
    // repeats.
    for (Canvas* canvas : e.GetScene().FindAll<Canvas>()) {
        if (canvas->IsActiveAndEnabled()) AddCanvas(*canvas);
    }
}

UISystem& UISystem::Install(Engine& e) { return e.InstallSystem<UISystem>(e); }

UISystem* UISystem::Find(const Engine& e) { return e.FindSystem<UISystem>(); }

void UISystem::RegisterLoaders() {
    // Makes repeated calls harmless: this runs at static initialisation and again in each
    // constructor.
    if (Resources::FindLoader(typeid(Font))) return;
    Resources::RegisterLoader<Font>(
        "font", {".ttf", ".otf"},
        [](const std::filesystem::path& file, std::string& error) {
            auto font = Font::Load(file);
            if (!font) error = "not a TrueType font";
            return font;
        },
        "Fonts");
}

namespace {
// Fonts load through Resources from the start, with or without an interface system.
[[maybe_unused]] const bool loadersRegistered = (UISystem::RegisterLoaders(), true);
} // namespace

Vector2 UISystem::ScreenSize() { return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())}; }

void UISystem::AddCanvas(Canvas& canvas) {
    for (const auto& c : canvases) {
        if (c.Get() == &canvas) return;
    }
    canvases.emplace_back(&canvas);
}

void UISystem::RemoveCanvas(Canvas& canvas) {
    // Also sweeps out references whose canvas is gone.
    std::erase_if(canvases, [&](const Ref<Canvas>& c) { return !c || c.Get() == &canvas; });
}

// Returns the shared rootScratch, which the next call refills, so the result must not be kept.
// Adding or removing a canvas while walking it changes only the separate canvases list.
const std::vector<Canvas*>& UISystem::SortedRootCanvases() {
    std::erase_if(canvases, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*>& roots = rootScratch;
    roots.clear();
    for (const auto& c : canvases) {
        Canvas* canvas = c.Get();
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas()) roots.push_back(canvas);
    }
    // Insertion sort: stable, and no buffer for the handful of canvases a game has.
    for (std::size_t i = 1; i < roots.size(); ++i) {
        // The strict comparison leaves equal orders in the order they were added: 5, 0, 5 becomes
        // 0, 5, 5 with the two fives unswapped.
        for (std::size_t j = i; j > 0 && roots[j]->sortingOrder < roots[j - 1]->sortingOrder; --j) {
            std::swap(roots[j], roots[j - 1]);
        }
    }
    return roots;
}

void UISystem::Layout() { layout.Run(SortedRootCanvases()); }

void UISystem::CollectCanvas(const Canvas& canvas, std::vector<DrawItem>& items, std::vector<Button*>* buttons) {
    Walk walk{&items, buttons};
    std::size_t first = items.size();
    Visit(canvas.Object(), canvas.EffectiveSortingOrder(), false, false, Rect{}, walk, nullptr, false);
    // Sorts only what this call appended; items the caller already had stay in front, untouched.
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(first), items.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; });
}

void UISystem::CollectAll(std::vector<DrawItem>& items, std::vector<Button*>* buttons) {
    items.clear();
    if (buttons) buttons->clear();
    for (Canvas* canvas : SortedRootCanvases()) {
        Walk walk{&items, buttons};
        Visit(canvas->Object(), canvas->sortingOrder, false, false, Rect{}, walk, nullptr, false);
    }
    auto byOrder = [](const DrawItem& a, const DrawItem& b) { return a.order < b.order; };
    // Already in order unless a nested canvas sorts on its own (stable_sort takes a buffer).
    if (!std::is_sorted(items.begin(), items.end(), byOrder)) std::stable_sort(items.begin(), items.end(), byOrder);
}

bool UISystem::Hits(const DrawItem& item, Vector2 screenPoint) {
    // raycastable is inherited from a ray caster on the object or above it, while raycastTarget is
    // the graphic's own switch; both must be on.
    if (!item.raycastable || !item.graphic->raycastTarget) return false;
    // The part of a graphic outside its viewport is not drawn, so it must not take the pointer
    // either.
    if (item.clipped && !item.clip.Contains(screenPoint)) return false;
    return item.graphic->HitTest(screenPoint);
}

std::vector<Graphic*> UISystem::RaycastAll(Vector2 screenPoint) {
    CollectAll(scratch, nullptr);
    std::vector<Graphic*> hits;
    // Last drawn is topmost, hence the walk from the back.
    for (auto it = scratch.rbegin(); it != scratch.rend(); ++it) {
        if (Hits(*it, screenPoint)) hits.push_back(it->graphic);
    }
    return hits;
}

bool UISystem::IsPointerOverElement() {
    Vector3 p = Input::MousePosition();
    return !RaycastAll({p.x, p.y}).empty();
}

void UISystem::Reach(Vector2 point, Button*& button, PageView*& view) {
    button = nullptr;
    view = nullptr;
    std::vector<Graphic*> hits = RaycastAll(point);
    if (hits.empty()) return;
    // Only the topmost graphic counts, so one without a button above it in the hierarchy blocks
    // buttons drawn underneath. Button and page view are searched independently on the way up, and
    // disabled ones are passed over.
    for (const Transform* t = &hits.front()->GetTransform(); t; t = t->Parent()) {
        if (!button) {
            if (auto* b = t->Object().GetComponent<Button>(); b && b->IsActiveAndEnabled()) button = b;
        }
        if (!view) {
            if (auto* v = t->Object().GetComponent<PageView>(); v && v->IsActiveAndEnabled()) view = v;
        }
    }
    // A press belongs to the nearest button; a page view further up still scrolls.
}

// The three steps run in this order within one call, so a press and release reported in the same
// frame still go through all of them and can click.
void UISystem::PollInput() {
    Layout();
    Vector3 p3 = Input::MousePosition();
    Vector2 point{p3.x, p3.y};

    if (Input::GetMouseButtonDown(0)) {
        Button* button = nullptr;
        PageView* view = nullptr;
        Reach(point, button, view);
        // A button that is not interactable is dropped here, after Reach has already stopped at
        // it, so no button further up gets the press instead.
        pressed = button && button->IsInteractable() ? button : nullptr;
        dragView = view;
        pressPosition = point;
        eligibleForClick = pressed.Get() != nullptr;
        dragging = false;
        if (Button* b = pressed.Get()) b->SetPointerPressed(true);
    }

    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
        if (PageView* view = dragView.Get()) {
            // The distance must exceed the threshold: from (100, 100), a move to (106, 108) is
            // exactly 10 and still a press, while (107, 108) is about 10.6 and a drag. Without a
            // page view no drag starts, so the press stays eligible however far the pointer goes.
            if (!dragging && glm::length(point - pressPosition) > kDragThreshold) {
                dragging = true;
                eligibleForClick = false;
                // Starts from the press point, so the distance covered before the threshold is not
                // lost to the view.
                view->BeginDrag(pressPosition);
            }
            if (dragging) view->Drag(point);
        }
        if (Button* b = pressed.Get()) {
            bool over = false;
            // Checked again each frame: sliding off the button releases its look and sliding back
            // restores it, until a drag ends eligibility for the rest of this press.
            if (eligibleForClick) {
                Button* under = nullptr;
                PageView* ignored = nullptr;
                Reach(point, under, ignored);
                over = under == b;
            }
            b->SetPointerPressed(over && Input::GetMouseButton(0));
        }
    }

    if (Input::GetMouseButtonUp(0)) {
        if (PageView* view = dragView.Get(); view && dragging) view->EndDrag(point);
        Button* b = pressed.Get();
        bool click = false;
        if (b && eligibleForClick) {
            Button* under = nullptr;
            PageView* ignored = nullptr;
            Reach(point, under, ignored);
            click = under == b && b->IsInteractable();
        }
        if (b) b->SetPointerPressed(false);
        // The press is cleared before Click, so handlers that load a scene or destroy the button
        // find no press in progress, and nothing here touches the button afterwards.
        pressed = nullptr;
        dragView = nullptr;
        dragging = false;
        eligibleForClick = false;
        if (click) b->Click();
    }
}

void UISystem::Render() {
    // Without a renderer and without anyone reading Batch(), nothing is drawn: the second layout
    // and the walk over every canvas are left out (the input pass of the next frame lays out
    // before anything else reads a rectangle; readers between frames call Layout()). The buttons
    // still show their state on their graphics, for code that asks a graphic how it looks.
    Renderer* renderer = Renderer::Find(*engine);
    if (!renderer && !quadsWithoutRenderer) {
        ownBatch.Clear();
        engine->GetScene().FindAllListed(buttonScratch);
        for (Button* button : buttonScratch) {
            if (button->IsEnabled()) button->ApplyTransition();
        }
        return;
    }
    Layout();
    CollectAll(scratch, &buttonScratch);
    for (Button* button : buttonScratch) button->ApplyTransition();

    // Every graphic's quads go to a staging batch first, so they can be handed on grouped by
    // texture: each change of texture is a draw call.
    staging.Clear();
    pieces.clear();
    for (std::size_t i = 0; i < scratch.size(); ++i) {
        Piece piece;
        piece.item = i;
        piece.begin = staging.QuadCount();
        scratch[i].graphic->Populate(staging);
        piece.end = staging.QuadCount();
        if (piece.begin == piece.end) continue;
        const auto& entries = staging.Entries();
        piece.texture = entries[piece.begin].quad.texture;
        Vector2 lo = entries[piece.begin].quad.corners[0], hi = lo;
        for (std::size_t q = piece.begin; q < piece.end; ++q) {
            for (Vector2 c : entries[q].quad.corners) {
                lo = glm::min(lo, c);
                hi = glm::max(hi, c);
            }
        }
        piece.bounds = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
        pieces.push_back(piece);
    }
    Batch(pieces);

    // The renderer draws its batch over the finished camera image and empties it; without one
    // (headless runs without GL) the quads stay here for whoever wants to look.
    ownBatch.Clear();
    UiBatch& batch = renderer ? renderer->Ui() : ownBatch;
    bool clipping = false;
    Rect current;
    const auto& entries = staging.Entries();
    for (const Piece& piece : pieces) {
        const DrawItem& item = scratch[piece.item];
        if (item.clipped != clipping || (item.clipped && !(item.clip == current))) {
            if (clipping) batch.PopClipRect();
            if (item.clipped) batch.PushClipRect(item.clip);
            clipping = item.clipped;
            current = item.clip;
        }
        for (std::size_t q = piece.begin; q < piece.end; ++q) batch.DrawQuad(entries[q].quad);
    }
    if (clipping) batch.PopClipRect();
}

void UISystem::Batch(std::vector<Piece>& list) const {
    // A piece may move ahead of earlier ones it does not overlap. Its layer is one above the
    // highest overlapping earlier piece of another texture or clip (the same as one of its own);
    // sorting by layer, then texture, keeps every overlapping pair in order.
    auto sameKey = [&](const Piece& a, const Piece& b) {
        const DrawItem& x = scratch[a.item];
        const DrawItem& y = scratch[b.item];
        return a.texture == b.texture && x.clipped == y.clipped && (!x.clipped || x.clip == y.clip);
    };
    // Take A and C with one texture and B with another. If none overlap, all get layer 0 and keys
    // 0, 1, 0, giving A, C, B: two texture runs instead of three. If C overlaps B, C moves to
    // layer 1 and the order stays A, B, C.
    for (std::size_t i = 0; i < list.size(); ++i) {
        Piece& piece = list[i];
        piece.layer = 0;
        // Its own index means no match yet. The first match supplies its key, which is smaller, so
        // later matches leave it alone. Indices rather than texture addresses keep the order the
        // same from run to run.
        piece.key = static_cast<int>(i);
        // Compares with every earlier piece, so the cost grows with the square of the count: 200
        // pieces take 19,900 comparisons.
        for (std::size_t j = 0; j < i; ++j) {
            const Piece& earlier = list[j];
            bool same = sameKey(earlier, piece);
            if (same && piece.key == static_cast<int>(i)) piece.key = earlier.key;
            if (!Overlaps(earlier.bounds, piece.bounds)) continue;
            piece.layer = std::max(piece.layer, earlier.layer + (same ? 0 : 1));
        }
    }
    // Ties keep submission order (std::sort takes no buffer, unlike stable_sort).
    std::sort(list.begin(), list.end(), [](const Piece& a, const Piece& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.key != b.key) return a.key < b.key;
        return a.item < b.item;
    });
}

// Forgets a press that began in the old scene, so its release cannot click or scroll in the new
// one. Canvases stay listed; dead ones are swept when the roots are next sorted.
void UISystem::BeforeSceneLoad() {
    pressed = nullptr;
    dragView = nullptr;
    dragging = false;
    eligibleForClick = false;
}

} // namespace vexa
