#pragma once

#include "platform/core/Id.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

namespace vexa {

class Canvas;
class PageView;
class RectTransform;
class SceneObject;
class Transform;

// The interface's layout pass: fits every root canvas to the screen, then places every active
// rectangle top-down and lets every active page view place its pages.
//
// A pass writes what it reads back into the same fields, so a second pass over an unchanged
// interface writes what is already there. The pass therefore keeps what it read, element by
// element in walk order: the screen, each canvas's settings and pose, each object's structure
// version (its children, components, active and destroyed state), each rectangle's anchors, pivot,
// size and offset with its transform's local position, and each page view's scroll and pages.
// While all of that is the same bits, Run leaves the pass out: the rectangles are the ones a pass
// would give. When only some rectangles' own values changed (a tween sizing a bar, a knob that
// follows a finger) and none of them lies among a page view's pages, only those rectangles and
// everything below them are placed again, in walk order, as the whole pass would place them:
// nothing else reads what they read.
class UILayout {
public:
    // Lays out `roots` (active root canvases, in drawing order) unless nothing the last pass read
    // has changed. Returns whether it ran.
    bool Run(const std::vector<Canvas*>& roots);
    // Passes run so far, whole or over the changed rectangles only (for whoever checks that a
    // still interface is left alone).
    std::uint64_t Passes() const { return passes; }

private:
    struct Fitted {
        const Canvas* canvas = nullptr;
        ObjectId id{};
        Vector2 screen{0, 0};
        int scaleMode = 0;
        Vector2 referenceResolution{0, 0};
        float matchWidthOrHeight = 0;
        float scaleFactor = 0;
        const Transform* parent = nullptr;
        std::uint64_t parentVersion = 0;
        Vector3 localPosition{0, 0, 0};
        Quaternion localRotation{1, 0, 0, 0};
        Vector3 localScale{1, 1, 1};
    };
    // What a rectangle's placement reads of itself.
    struct Placement {
        Vector2 anchorMin{0, 0}, anchorMax{0, 0}, pivot{0, 0}, sizeDelta{0, 0}, anchoredPosition{0, 0};
        Vector3 localPosition{0, 0, 0};
        bool drivenByCanvas = false;
    };
    // What a page view's placement of its pages reads.
    struct Pages {
        const PageView* view = nullptr;
        std::uint32_t element = 0; // the view's object in `elements`
        const RectTransform* content = nullptr;
        float scroll = 0, spacing = 0, stride = 0;
        int count = 0;
    };
    // One object the pass visited. Only live objects are read: each comes after its parent, whose
    // unchanged structure version says it is still that parent's child.
    struct Element {
        const SceneObject* object = nullptr;
        std::uint32_t structure = 0;
        const RectTransform* rect = nullptr; // null: none, or the object was skipped (inactive)
        Placement placement;
        std::uint32_t pages = 0; // 1 + index into `views` while an active page view sits here; 0: none
        std::uint32_t end = 0;   // one past the last element below this one
    };
    enum class Change { None, Rectangles, Everything };

    void Lay(SceneObject& object);
    static Fitted Read(const Canvas& canvas);
    static Placement Read(const RectTransform& rect);
    static Pages Read(const PageView& view);
    static bool Same(const Fitted& a, const Fitted& b);
    // Whether `rect` still holds what `kept` read of it (asked of every rectangle every frame).
    static bool Holds(const Placement& kept, const RectTransform& rect);
    static bool Same(const Pages& a, const Pages& b);
    // What changed since the last pass; for Rectangles, `moved` lists the elements whose own values
    // changed, in walk order.
    Change Compare(const std::vector<Canvas*>& roots);
    bool AmongPages(std::size_t element) const;
    void PlaceAgain();

    std::vector<Fitted> fitted;
    std::vector<Element> elements;
    std::vector<Pages> views;
    std::vector<std::uint32_t> moved;
    std::uint64_t passes = 0;
    bool kept = false;
    // A page view whose pages lie outside its own tree places objects the record does not see.
    bool placesOutside = false;
};

} // namespace vexa
