#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

#include <vector>

namespace vexa {

class LevelBuilder;
class PolygonCollider2D;

// Turns the outline of the block's 2D polygon collider into a visible solid when the block is
// created: the pivot moves to the outline's centre, the block gets an extrusion with a random depth
// at every outline point, a bevelled front rim and a front cap; the upward-facing runs of the
// outline get surface strips (a layer of grass or snow) and the style's decorations. Local
// coordinates: x right, y up, z away from the camera (the front of a solid is its -z side).
class PolygonMesh final : public Behaviour {
public:
    bool stretchTexture = false;  // authoring flag only
    bool dontDrawSurface = false; // no surface strips (the runs are still found)
    float depthMin = 0;           // bounds of the random half-depth; depthMax 0 means 0.35 .. 0.65
    float depthMax = 0;
    float bevelSize = 0; // width and depth of the front bevel; 0 means 0.18

    static constexpr float kDefaultDepthMin = 0.35f;
    static constexpr float kDefaultDepthMax = 0.65f;
    static constexpr float kDefaultBevel = 0.18f;

    void Awake() override;

    // The signed difference of two angles in radians, wrapped once into [-pi, pi] for inputs
    // from atan2.
    static float RotationDiff(float rotation1, float rotation2);

    // What the last builds made, for the level tools and tests.
    const std::vector<std::vector<int>>& HorizSurfaces() const { return horizSurfaces; }
    const std::vector<int>& Triangles() const { return triangles; }
    const std::vector<Vector2>& Uvs() const { return uvs; }
    int VerticesCount() const { return verticesCount; }
    int ThemeId() const { return themeId; }

    // Builds the block's own mesh and the surface runs from the collider's current outline.
    void DrawMesh();
    // One surface strip along `surfaceIndices` (outline indices, at least two), as a child object.
    void DrawSurfaceMesh(const std::vector<int>& surfaceIndices);
    // Scatters the style's decorations along the block's upward-facing edges (none on glass).
    void DecorateMesh();

private:
    void Recentre();
    bool IsGlass() const;
    float SurfaceWidthAt(Vector2 localPoint, float width) const;

    int verticesCount = 0;
    Ref<PolygonCollider2D> collider;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;
    std::vector<std::vector<int>> horizSurfaces;
    int themeId = 0;
    Ref<LevelBuilder> lBuilder;
};

} // namespace vexa
