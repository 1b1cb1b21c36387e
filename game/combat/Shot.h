#pragma once

#include "platform/core/Math.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"

#include <vector>

namespace vexa {

class Mesh;

// Draws a shot's path as a flat ribbon on its own object's mesh (MeshFilter + MeshRenderer on the
// same object), then thins it frame by frame until it is gone. The ribbon starts in a point and
// has full width from the end of its first segment on; each segment is its own quad.
class Shot final : public Behaviour {
public:
    // The path, in the mesh's local space (heights ignored); empty until the caller appends
    // points and calls StartDraw. Later changes do not touch a ribbon already drawing.
    std::vector<Vector3> tracePoints;
    float thinningRatio = 0.9f; // half-width factor per drawn frame; below 1 to thin out
    float baseWidth = 0.5f;     // half-width when drawing starts

    static constexpr float kRibbonHeight = 1.0f;
    static constexpr float kGoneWidth = 0.002f;        // at or below this the ribbon is cleared
    static constexpr double kRedrawSeconds = 1.0 / 60; // one thinning step: a frame at 60 fps
    static constexpr float kFadeInSeconds = 1.5f;
    static constexpr float kFadeOutSeconds = 0.7f;

    // Takes a snapshot of tracePoints, resets the width and starts thinning ("DrawAndThin").
    void StartDraw();
    // Rebuilds the ribbon from the snapshot at the current width.
    void Draw();
    Routine DrawAndThin();
    // Material alpha 0 → 1 over 1.5 s, and 1 → 0 over 0.7 s (tied to this object).
    void FadeIn();
    void FadeOut();

    float Width() const { return width; }

private:
    Mesh* RibbonMesh();
    void Fade(float from, float to, float seconds);

    float yPos = kRibbonHeight;
    float width = 0;
    std::vector<Vector3> points;
};

} // namespace vexa
