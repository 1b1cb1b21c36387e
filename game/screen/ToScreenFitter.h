#pragma once

#include "platform/scene/Component.h"

namespace vexa {

// Puts a world-space object (a decoration of the play field's frame) at one of nine anchor
// points of the screen, on the plane z = 0 in front of the main camera, and stretches the centred
// ones to the screen's width. Acts once, before its first frame.
class ToScreenFitter final : public Behaviour {
public:
    enum class ScreenPos {
        TopLeft = 0,
        TopRight = 1,
        BottomLeft = 2,
        BottomRight = 3,
        TopCenter = 4,
        BottomCenter = 5,
        LeftCenter = 6,
        RightCenter = 7,
        Center = 8,
    };

    ScreenPos corner = ScreenPos::TopLeft;

    // The centred pieces were drawn for a screen whose right edge sits at world x 5.9:
    // x scale = (right edge − kStretchOrigin) × kStretchPerUnit, which is 1 there.
    static constexpr float kStretchOrigin = 2.48f;
    static constexpr float kStretchPerUnit = 0.29239765f;

    void Start() override;
};

} // namespace vexa
