/*
 * Makes a sprite that covers a whole texture and turns a pixel rectangle into texture coordinates.
 */
#include "platform/render/Sprite.h"

namespace vexa {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, float pixelsPerUnit) {
    auto sprite = std::make_shared<Sprite>();
    if (texture) {
        sprite->rect = {0, 0, static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
        sprite->name = texture->name;
    }
    sprite->texture = std::move(texture);
    sprite->pixelsPerUnit = pixelsPerUnit;
    return sprite;
}

Rect Sprite::UvRect() const {
    if (!texture) return {0, 0, 1, 1};
    // Dividing by the texture's size gives fractions: x 64 and width 32 in a 256-wide texture
    // become 0.25 and 0.125.
    const float w = static_cast<float>(texture->Width()), h = static_cast<float>(texture->Height());
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

} // namespace vexa
