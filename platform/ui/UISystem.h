#pragma once

#include "platform/core/Math.h"
#include "platform/core/Rect.h"
#include "platform/render/UiBatch.h"
#include "platform/scene/EngineSystem.h"
#include "platform/scene/Ref.h"
#include "platform/ui/UILayout.h"

#include <vector>

namespace vexa {

class Button;
class Canvas;
class Engine;
class Graphic;
class PageView;
class SceneObject;
class Texture;

// The interface's part of the frame loop.
//
// Input pass (after InputSystem, before "before the first frame" and the per-frame updates): every
// canvas is fitted to the screen and laid out (unless nothing the layout reads has changed since
// its last pass: see UILayout), then the primary pointer is routed: going down
// presses the button under it (the topmost graphic under the pointer, or its nearest ancestor
// with a button) and arms the nearest page view above it; moving more than a few pixels while
// down drags the page view and cancels the press; coming up on the pressed button taps it, so tap
// handlers run before this frame's Update. A non-interactable button swallows the press.
//
// Render pass (before the renderer draws): layout again (updates may have moved things), buttons
// show their state, and every active graphic is drawn canvas by canvas from the lowest sorting
// order, each canvas in hierarchy order (parents under their children, earlier siblings under
// later ones), into the renderer's interface batch (or, with no renderer, into Batch()). The
// renderer's own Render comes later in the pass (Renderer::kSystemOrder is higher).
class UISystem final : public EngineSystem {
public:
    static constexpr int kSystemOrder = -900;

    explicit UISystem(Engine& engine);
    // The engine's interface system, added at kSystemOrder when it has none yet.
    static UISystem& Install(Engine& engine);
    // The engine's interface system; null when it has none.
    static UISystem* Find(const Engine& engine);
    // Makes fonts loadable through Resources (".ttf" under assets/Fonts); the constructor does it.
    static void RegisterLoaders();

    void AddCanvas(Canvas& canvas);
    void RemoveCanvas(Canvas& canvas);
    static Vector2 ScreenSize();

    void PollInput() override;
    void Render() override;
    void BeforeSceneLoad() override;

    // Fits every canvas and places every rectangle; left out while nothing it reads has changed
    // since the last time (a second call changes nothing).
    void Layout();
    // Layout passes that ran (not those left out).
    std::uint64_t LayoutPasses() const { return layout.Passes(); }
    // Graphics under a screen point across all canvases with a ray caster, topmost first.
    std::vector<Graphic*> RaycastAll(Vector2 screenPoint);
    // The primary pointer is over an element that takes taps (game code: "did this press land on
    // the interface?").
    bool IsPointerOverElement();
    // This frame's interface quads when no renderer draws them.
    const UiBatch& Batch() const { return ownBatch; }
    // Whether frames without a renderer still run the render pass into Batch() (the default, for
    // whoever wants to look). A headless run that no one watches turns it off: the pass then does
    // nothing (no second layout, no button looks, no quads); the input pass still lays out and
    // takes taps as before, and whoever reads a rectangle between frames calls Layout() first.
    void SetQuadsWithoutRenderer(bool build) { quadsWithoutRenderer = build; }

    // One graphic in drawing order, with the viewport that clips it.
    struct DrawItem {
        Graphic* graphic = nullptr;
        int order = 0;
        bool clipped = false;
        Rect clip;
        bool raycastable = false;
    };
    // The graphics of a root canvas's tree (nested canvases included) in drawing order.
    static void CollectCanvas(const Canvas& canvas, std::vector<DrawItem>& items,
                              std::vector<Button*>* buttons = nullptr);
    static bool Hits(const DrawItem& item, Vector2 screenPoint);

private:
    const std::vector<Canvas*>& SortedRootCanvases();
    void CollectAll(std::vector<DrawItem>& items, std::vector<Button*>* buttons);
    // The button or page view that a press at `point` reaches.
    void Reach(Vector2 point, Button*& button, PageView*& view);

    Engine* engine;
    std::vector<Ref<Canvas>> canvases;
    UILayout layout;
    UiBatch ownBatch;
    // One graphic's quads in the staging batch, with their screen bounds.
    struct Piece {
        std::size_t item = 0;
        std::size_t begin = 0, end = 0;
        const Texture* texture = nullptr;
        Rect bounds;
        int layer = 0;
        int key = 0; // the first piece that shares its texture and clip
    };
    void Batch(std::vector<Piece>& list) const;

    std::vector<DrawItem> scratch;
    UiBatch staging;
    std::vector<Piece> pieces;
    std::vector<Button*> buttonScratch;
    std::vector<Canvas*> rootScratch;

    Ref<Button> pressed;
    Ref<PageView> dragView;
    Vector2 pressPosition{0, 0};
    bool eligibleForClick = false;
    bool quadsWithoutRenderer = true;
    bool dragging = false;
};

} // namespace vexa
