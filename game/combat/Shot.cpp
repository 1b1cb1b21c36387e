/*
 * Turns a list of points into a flat ribbon mesh that narrows until it vanishes. StartDraw copies
 * the points and resets the width, then a routine alternates between rebuilding the whole mesh and
 * shrinking the width, and clears the mesh at the end. The fades are independent of this: they
 * change the material's alpha, not the shape.
 */
#include "game/combat/Shot.h"

#include "platform/core/Assert.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/routines/Waits.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/tween/Tweens.h"

namespace vexa {

void Shot::StartDraw() {
    width = baseWidth;
    // A copy, so the caller may refill tracePoints for the next shot while this one thins.
    points = tracePoints;
    StartRoutine("DrawAndThin", DrawAndThin());
}

Mesh* Shot::RibbonMesh() {
    auto* filter = GetComponent<MeshFilter>();
    VEXA_ASSERT(filter, "Shot needs a MeshFilter on its object");
    return filter ? filter->GetMesh() : nullptr;
}

void Shot::Draw() {
    Mesh* mesh = RibbonMesh();
    if (!mesh) return;
    mesh->Clear();
    const std::size_t n = points.size();
    // The mesh is already cleared, so a path of fewer than two points shows nothing rather than
    // the previous ribbon.
    if (n < 2) return;

    std::vector<Vector3> vertices(4 * n, Vector3{0, 0, 0});
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const Vector3 s = Normalized(points[i + 1] - points[i]);
        // The segment's direction given a quarter turn in the ground plane: a segment along +z
        // yields (-1, 0, 0), and the ribbon's edges lie at plus and minus width along it.
        const Vector3 q{-s.z, 0, s.x};
        // The first segment starts in a point; the others start at full width.
        const Vector3 e = i == 0 ? Vector3{0, 0, 0} : q;
        const Vector3& from = points[i];
        const Vector3& to = points[i + 1];
        vertices[4 * i + 0] = {from.x - e.x * width, yPos, from.z - e.z * width};
        vertices[4 * i + 1] = {from.x + e.x * width, yPos, from.z + e.z * width};
        vertices[4 * i + 2] = {to.x - q.x * width, yPos, to.z - q.z * width};
        vertices[4 * i + 3] = {to.x + q.x * width, yPos, to.z + q.z * width};
    }

    const std::size_t count = 4 * n;
    std::vector<Vector2> uvs(count);
    for (std::size_t j = 0; j + 1 < count; j += 2) {
        // Both edges of a cross-section share one u. With three points count is 12, and the two
        // quads use u 0 and 1/6, then 1/3 and 1/2.
        const float u = static_cast<float>(j) / static_cast<float>(count);
        uvs[j] = {u, 1};
        uvs[j + 1] = {u, 0};
    }

    std::vector<int> triangles;
    triangles.reserve(6 * (n - 1));
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const int a = static_cast<int>(4 * i);
        // Two triangles share the diagonal from a to a + 3; the first quad becomes 0, 1, 3 and 0,
        // 3, 2.
        triangles.insert(triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }

    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(std::move(uvs));
    mesh->SetTriangles(std::move(triangles));
    mesh->RecalculateNormals();
}

Routine Shot::DrawAndThin() {
    // At the default width and ratio this draws 53 times, a little under a second. A ratio of 1 or
    // more would keep the loop from ending.
    while (width > kGoneWidth) {
        Draw();
        width *= thinningRatio;
        co_await WaitSeconds(kRedrawSeconds);
    }
    // Without this the last thin ribbon would stay on screen.
    if (Mesh* mesh = RibbonMesh()) mesh->Clear();
}

void Shot::Fade(float from, float to, float seconds) {
    Ref<MeshRenderer> renderer = GetComponent<MeshRenderer>();
    if (!VEXA_ASSERT(renderer, "Shot needs a MeshRenderer on its object to fade")) return;
    GetEngine()
        .GetTweens()
        .Value(from, to, seconds,
               [renderer](float value) {
                   if (MeshRenderer* r = renderer.Get()) {
                       // Sets the colour to white along with the alpha, so a tint on the material
                       // does not survive a fade.
                       if (Material* m = r->GetMaterial()) m->color = {1, 1, 1, value};
                   }
               })
        .SetEase(Ease::Linear)
        .BindTo(Object().Id());
}

void Shot::FadeIn() { Fade(0, 1, kFadeInSeconds); }

void Shot::FadeOut() { Fade(1, 0, kFadeOutSeconds); }

VEXA_REGISTER_COMPONENT(Shot, VEXA_FIELD(tracePoints), VEXA_FIELD(thinningRatio), VEXA_FIELD(baseWidth));

} // namespace vexa
