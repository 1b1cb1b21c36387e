#include "game/screen/ToScreenFitter.h"

#include "platform/core/Assert.h"
#include "platform/render/Camera.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Transform.h"
#include "platform/window/Screen.h"

#include <cmath>
#include <optional>

namespace vexa {

namespace {

// The screen point (pixels, origin bottom left) a corner names; none for Center and unknown values.
std::optional<Vector2> AnchorPoint(ToScreenFitter::ScreenPos corner, int width, int height) {
    using P = ToScreenFitter::ScreenPos;
    // Integer halves: the middle of an odd width or height is rounded down, as pixel columns are.
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const float midW = static_cast<float>(width / 2), midH = static_cast<float>(height / 2);
    switch (corner) {
    case P::TopLeft: return Vector2{0, h};
    case P::TopRight: return Vector2{w, h};
    case P::BottomLeft: return Vector2{0, 0};
    case P::BottomRight: return Vector2{w, 0};
    case P::TopCenter: return Vector2{midW, h};
    case P::BottomCenter: return Vector2{midW, 0};
    case P::LeftCenter: return Vector2{0, midH};
    case P::RightCenter: return Vector2{w, midH};
    case P::Center: break;
    }
    return std::nullopt;
}

bool Stretches(ToScreenFitter::ScreenPos corner) {
    using P = ToScreenFitter::ScreenPos;
    return corner == P::TopCenter || corner == P::BottomCenter || corner == P::Center;
}

} // namespace

void ToScreenFitter::Start() {
    const Camera* camera = Camera::Main();
    if (!VEXA_ASSERT(camera, "ToScreenFitter needs a main camera in the scene")) return;

    // The camera looks along +z from negative z at the play field on z = 0.
    const float depth = std::abs(camera->GetTransform().Position().z);
    const int width = Screen::Width(), height = Screen::Height();
    const float rightEdge = camera->ScreenToWorldPoint({static_cast<float>(width), 0, depth}).x;

    Transform& t = GetTransform();
    if (const auto point = AnchorPoint(corner, width, height)) {
        t.SetPosition(camera->ScreenToWorldPoint({point->x, point->y, depth}));
    }
    if (Stretches(corner)) {
        Vector3 scale = t.LocalScale();
        scale.x = (rightEdge - kStretchOrigin) * kStretchPerUnit;
        t.SetLocalScale(scale);
    }
}

VEXA_REGISTER_ENUM(ToScreenFitter::ScreenPos, TopLeft, TopRight, BottomLeft, BottomRight, TopCenter, BottomCenter,
                   LeftCenter, RightCenter, Center);
VEXA_REGISTER_COMPONENT(ToScreenFitter, VEXA_FIELD(corner));

} // namespace vexa
