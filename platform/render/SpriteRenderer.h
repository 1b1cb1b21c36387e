#pragma once

#include "platform/core/Math.h"
#include "platform/render/Drawable.h"

#include <memory>

namespace vexa {

struct Sprite;

// Draws a sprite in the world on the object's x-y plane (facing −z), sized by the sprite's
// pixelsPerUnit around its pivot, tinted by `color`. Uses the "Vexa/Sprite" shader unless a
// material is set.
class SpriteRenderer final : public Drawable {
public:
    std::shared_ptr<Sprite> sprite;
    Color color{1, 1, 1, 1};
    bool flipX = false;
    bool flipY = false;
};

} // namespace vexa
