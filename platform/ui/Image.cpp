/*
 * Turns one picture element into textured quads for the UI batch. Populate reads the rectangle and
 * the active sprite, then takes one of three paths: up to nine quads for a sliced sprite with
 * borders, one cropped quad for a fill, or one whole quad, if asked narrowed to the picture's
 * shape. The paths share the emit lambda, which gives quads their place, colour and texture.
 */
#include "platform/ui/Image.h"

#include "platform/scene/FieldInfo.h"

#include "platform/render/Sprite.h"
#include "platform/render/UiBatch.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace vexa {

namespace {

// Sprite pixels per canvas unit at the default 100 pixels per unit.
constexpr float kReferencePixelsPerUnit = 100.0f;

} // namespace

void Image::Populate(UiBatch& batch) const {
    Color drawColor = DrawColor();
    if (drawColor.a <= 0) return;
    const Sprite* shown = ActiveSprite();
    const Texture* texture = shown ? shown->texture.get() : nullptr;
    Rect uv = shown ? shown->UvRect() : Rect{0, 0, 1, 1};
    Rect r = GetRectTransform().GetRect();
    glm::mat4 toScreen = GetTransform().LocalToWorldMatrix();

    auto emit = [&](float x0, float y0, float x1, float y1, Rect part) {
        // Drops parts with no area, such as the side columns of a sprite whose left and right
        // borders are zero.
        if (x1 <= x0 || y1 <= y0) return;
        UiQuad quad = QuadFor(toScreen, x0, y0, x1, y1);
        quad.color = drawColor;
        quad.uv = part;
        quad.texture = texture;
        batch.DrawQuad(quad);
    };

    if (type == ImageType::Sliced && shown && shown->texture && shown->border != Vector4{0, 0, 0, 0}) {
        // Borders in canvas units, shrunk together when the rectangle is smaller than they are.
        float unitsPerPixel = kReferencePixelsPerUnit / shown->pixelsPerUnit;
        // A 20 pixel border at 200 pixels per unit becomes 20 * 100 / 200 = 10 canvas units.
        Vector4 b = shown->border * unitsPerPixel;
        // With borders of 30 and 30 in a width of 40, sx is 40 / 60: each side shrinks to 20 and
        // the middle column closes up, where unshrunk sides would overlap.
        float sx = b.x + b.z > r.width && b.x + b.z > 0 ? r.width / (b.x + b.z) : 1;
        float sy = b.y + b.w > r.height && b.y + b.w > 0 ? r.height / (b.y + b.w) : 1;
        float xs[4] = {r.x, r.x + b.x * sx, r.x + r.width - b.z * sx, r.x + r.width};
        float ys[4] = {r.y, r.y + b.y * sy, r.y + r.height - b.w * sy, r.y + r.height};
        float tw = static_cast<float>(shown->texture->Width()), th = static_cast<float>(shown->texture->Height());
        const Rect& px = shown->rect;
        // Texture cuts use the unscaled border in sprite pixels, so a shrunk corner still shows
        // its whole picture.
        float us[4] = {px.x / tw, (px.x + shown->border.x) / tw, (px.x + px.width - shown->border.z) / tw,
                       (px.x + px.width) / tw};
        float vs[4] = {px.y / th, (px.y + shown->border.y) / th, (px.y + px.height - shown->border.w) / th,
                       (px.y + px.height) / th};
        for (int j = 0; j < 3; ++j) {
            for (int i = 0; i < 3; ++i) {
                emit(xs[i], ys[j], xs[i + 1], ys[j + 1], Rect{us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]});
            }
        }
        return;
    }

    if (type == ImageType::Filled) {
        float amount = std::clamp(fillAmount, 0.0f, 1.0f);
        if (amount <= 0) return;
        Rect part = uv;
        if (fillMethod == FillMethod::Horizontal) {
            float w = r.width * amount;
            // Filling a quarter of 200 units from the right gives w = 50 and moves the left edge
            // by 150. Both shifts need the full widths, so they come before the widths are cut.
            if (fillOrigin == 1) r.x += r.width - w, part.x += part.width * (1 - amount);
            r.width = w;
            part.width *= amount;
        } else {
            float h = r.height * amount;
            if (fillOrigin == 1) r.y += r.height - h, part.y += part.height * (1 - amount);
            r.height = h;
            part.height *= amount;
        }
        emit(r.x, r.y, r.x + r.width, r.y + r.height, part);
        return;
    }

    if (preserveAspect && shown && shown->rect.width > 0 && shown->rect.height > 0 && r.width > 0 && r.height > 0) {
        // A square picture in a 200 by 100 rectangle becomes 100 wide and moves in by 50. Sliced
        // images without a border also arrive here.
        float pictureAspect = shown->rect.width / shown->rect.height;
        if (r.width / r.height > pictureAspect) {
            float w = r.height * pictureAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / pictureAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    emit(r.x, r.y, r.x + r.width, r.y + r.height, uv);
}

VEXA_REGISTER_ENUM(ImageType, Simple, Sliced, Filled);
VEXA_REGISTER_ENUM(FillMethod, Horizontal, Vertical);
VEXA_REGISTER_COMPONENT(Image, VEXA_BASE(Graphic), VEXA_FIELD(sprite), VEXA_FIELD(type), VEXA_FIELD(fillMethod),
                        VEXA_FIELD(fillOrigin), VEXA_FIELD(fillAmount), VEXA_FIELD(preserveAspect));

} // namespace vexa
