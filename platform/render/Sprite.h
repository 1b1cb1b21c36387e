#pragma once

#include "platform/core/Math.h"
#include "platform/core/Rect.h"
#include "platform/render/Texture.h"

#include <memory>
#include <string>

namespace vexa {

// A rectangle of a texture drawn as a picture: by a SpriteRenderer in the world (pixelsPerUnit
// pixels make one unit, around `pivot`) or by a user-interface image on screen. `border` (left,
// bottom, right, top, in pixels) marks the unstretched edges of a nine-slice picture.
struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;                 // pixels, origin at the texture's bottom-left
    Vector2 pivot{0.5f, 0.5f}; // fraction of rect
    float pixelsPerUnit = 100.0f;
    Vector4 border{0, 0, 0, 0};
    std::string name;

    // The whole texture as one sprite.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);
    // rect in texture coordinates (0..1).
    Rect UvRect() const;
    // Size in world units.
    Vector2 WorldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
};

} // namespace vexa
