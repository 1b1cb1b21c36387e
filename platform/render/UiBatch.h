#pragma once

#include "platform/core/Math.h"
#include "platform/core/Rect.h"

#include <vector>

namespace vexa {

class Texture;

// One user-interface quad in screen pixels (origin bottom-left). corners go bottom-left, top-left,
// top-right, bottom-right (any rotation or shear is fine); `uv` is the texture rectangle mapped onto
// them (uv.Min() at the bottom-left corner). A null texture draws plain colour. The texture's colour
// is multiplied by `color`; one-channel textures (font atlases) draw `color` with the channel as
// alpha. Alpha blending is straight (not premultiplied).
struct UiQuad {
    Vector2 corners[4]{};
    Rect uv{0, 0, 1, 1};
    Color color{};
    const Texture* texture = nullptr;
};

// The user-interface draw list of one frame. The renderer draws it over the finished camera image
// (after the camera-image effects, so the blur stays behind the panels), in submission order, then
// empties it. Submit quads during your system's Render() with an order below Renderer::kSystemOrder
// (or anywhere earlier in the frame): `Renderer::Find(engine)->Ui().DrawRect(...)`. Without
// a Renderer (headless runs with no GL) there is no batch and nothing needs drawing.
// Consecutive quads with the same texture and clip rectangle become one draw call, so draw a panel's
// quads texture by texture where the layering allows.
class UiBatch {
public:
    void DrawQuad(const UiQuad& quad);
    // An axis-aligned quad.
    void DrawRect(const Rect& screen, const Rect& uv, Color color, const Texture* texture = nullptr);
    // Quads submitted while a clip rectangle is pushed show only inside it (and inside every
    // enclosing clip: pushes intersect). Pop once per push.
    void PushClipRect(const Rect& screen);
    void PopClipRect();

    struct Entry {
        UiQuad quad;
        int clip = -1; // index into Clips(), -1 = the whole screen
    };
    const std::vector<Entry>& Entries() const { return entries; }
    const std::vector<Rect>& Clips() const { return clips; }
    std::size_t QuadCount() const { return entries.size(); }
    void Clear();

private:
    std::vector<Entry> entries;
    std::vector<Rect> clips;
    std::vector<int> clipStack;
};

} // namespace vexa
