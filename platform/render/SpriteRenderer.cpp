/*
 * Registers the sprite component with its listed fields, among them the inherited materials, for
 * use by the scene code.
 */
#include "platform/render/SpriteRenderer.h"

#include "platform/render/Material.h"
#include "platform/render/Sprite.h"
#include "platform/scene/FieldInfo.h"

namespace vexa {

VEXA_REGISTER_COMPONENT(SpriteRenderer, VEXA_FIELD(sprite), VEXA_FIELD(color), VEXA_FIELD(flipX), VEXA_FIELD(flipY),
                        VEXA_FIELD(sortingOrder), VEXA_FIELD(materials));

} // namespace vexa
