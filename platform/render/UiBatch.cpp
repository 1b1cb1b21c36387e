/*
 * Collects one frame's quads, tagging each with the clip rectangle in force when it was submitted.
 * Clip rectangles are intersected on push, so an entry needs just one index.
 */
#include "platform/render/UiBatch.h"

#include "platform/core/Assert.h"

#include <algorithm>

namespace vexa {

void UiBatch::DrawQuad(const UiQuad& quad) { entries.push_back({quad, clipStack.empty() ? -1 : clipStack.back()}); }

void UiBatch::DrawRect(const Rect& screen, const Rect& uv, Color color, const Texture* texture) {
    UiQuad q;
    q.corners[0] = {screen.x, screen.y};
    q.corners[1] = {screen.x, screen.y + screen.height};
    q.corners[2] = {screen.x + screen.width, screen.y + screen.height};
    q.corners[3] = {screen.x + screen.width, screen.y};
    q.uv = uv;
    q.color = color;
    q.texture = texture;
    DrawQuad(q);
}

void UiBatch::PushClipRect(const Rect& screen) {
    Rect r = screen;
    if (!clipStack.empty()) {
        const Rect& outer = clips[static_cast<std::size_t>(clipStack.back())];
        // Pushing x 50..150 inside an outer 0..100 leaves 50..100.
        const float x0 = std::max(r.x, outer.x), y0 = std::max(r.y, outer.y);
        const float x1 = std::min(r.x + r.width, outer.x + outer.width);
        const float y1 = std::min(r.y + r.height, outer.y + outer.height);
        // Rectangles that do not overlap give a zero size, not a negative one.
        r = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    // Popped rectangles stay in `clips` until Clear, because entries refer to them by index.
    clips.push_back(r);
    clipStack.push_back(static_cast<int>(clips.size() - 1));
}

void UiBatch::PopClipRect() {
    if (!VEXA_ASSERT(!clipStack.empty(), "PopClipRect without a matching PushClipRect")) return;
    clipStack.pop_back();
}

void UiBatch::Clear() {
    entries.clear();
    clips.clear();
    // Leftover pushes must go too, as their indices would point into the emptied `clips`.
    clipStack.clear();
}

} // namespace vexa
