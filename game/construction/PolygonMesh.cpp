/*
 * Builds a block's visible geometry from its collider outline once, when the block wakes. Awake
 * centres the outline, then DrawMesh makes the solid and records in horizSurfaces which outline
 * points run along the top. DrawSurfaceMesh turns one such run into a child strip, while
 * DecorateMesh ignores the runs and walks the outline again with a stricter slope test. The
 * outline is expected to wind counter-clockwise, since the inward directions and the test for
 * upward edges rest on it. Random values all come from the engine's generator, so changing the
 * order or number of draws changes every later shape.
 */
#include "game/construction/PolygonMesh.h"

#include "game/construction/LevelBuilder.h"
#include "game/construction/Triangulator.h"
#include "game/objects/Glass.h"
#include "platform/core/Assert.h"
#include "platform/data/Resources.h"
#include "platform/physics2d/Collider2D.h"
#include "platform/physics2d/Physics2D.h"
#include "platform/physics2d/PolygonCollider2D.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Engine.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

#include <cmath>
#include <string>

namespace vexa {

namespace {

constexpr float kWrapPi = 3.1415927f;
constexpr float kWrapTwoPi = 6.2831855f;

// Surface strips: lip, underside and end tweaks of the profile (units of the block).
constexpr float kSurfaceRaise = 0.002f;
constexpr float kLipDrop = 0.07f;
constexpr float kLipForward = 1.1f;
constexpr float kUndersideDrop = 0.33f;
constexpr float kUndersideBack = 0.5f;
constexpr float kEndShift = 0.001f;
constexpr float kCapMirrorShift = 0.002f;
constexpr float kNarrowOnScenery = 0.3f;

Vector3 At(Vector2 p, float z) { return {p.x, p.y, z}; }

// The unit vector from a corner toward the middle of its two neighbours, pointing into a
// counter-clockwise outline (see DrawMesh).
Vector2 CornerDirection(Vector2 corner, Vector2 forwardPoint, Vector2 backPoint) {
    const Vector2 forward = forwardPoint - corner;
    const Vector2 back = backPoint - corner;
    Vector2 direction = Normalized(forward + back);
    // The sum of the two edges points into the smaller angle between them. At a convex corner such
    // as (0, 0) with neighbours (1, 0) and (0, 1) the difference is -pi/2 and the sum already
    // points inside. At a reflex corner the difference is positive and the sum points out of the
    // block, so it is turned round.
    if (PolygonMesh::RotationDiff(std::atan2(forward.y, forward.x), std::atan2(back.y, back.x)) > 0)
        direction = -direction;
    return direction;
}

// The style's material at "<folder><style>/<name>", or null.
std::shared_ptr<Material> StyleMaterial(const LevelBuilder* builder, int style, const std::string& name) {
    const std::string folder = builder ? builder->levelStyleFolderName : std::string(LevelBuilder::kStyleFolder);
    return Resources::Load<Material>(folder + std::to_string(style) + "/" + name);
}

} // namespace

float PolygonMesh::RotationDiff(float rotation1, float rotation2) {
    // Both branches amount to rotation1 - rotation2. For 3.0 and -3.0 that gives 6.0, which is
    // over pi, so a full turn comes off and leaves about -0.283.
    float r = rotation2 < 0 ? rotation1 + std::fabs(rotation2) : rotation1 - std::fabs(rotation2);
    if (r > kWrapPi) {
        r -= kWrapTwoPi;
    } else if (r < -kWrapPi) {
        r += kWrapTwoPi;
    }
    return r;
}

void PolygonMesh::Awake() {
    // Recentre changes the outline points, so it must come before anything is built from them. The
    // builder and style must be known before strips and decorations look up their resources, and
    // DrawMesh must fill the runs before the loop reads them.
    Recentre();
    lBuilder = LevelBuilder::Find();
    themeId = lBuilder ? lBuilder->GetLevelStyleID(&Object()) : 0;
    DrawMesh();
    if (!dontDrawSurface) {
        for (const std::vector<int>& run : horizSurfaces) DrawSurfaceMesh(run);
    }
    DecorateMesh();
}

// Moves the pivot to the centre of the outline's bounds; an unrotated, unscaled block stays put.
void PolygonMesh::Recentre() {
    auto* polygon = GetComponent<PolygonCollider2D>();
    VEXA_ASSERT(polygon, "a PolygonMesh needs a PolygonCollider2D on its object");
    if (!polygon) return;
    const Vector3 centre = polygon->GetBounds().center;
    Transform& transform = GetTransform();
    const Vector3 position = transform.Position();
    // Points move opposite to the pivot, so the outline keeps its place in the world. With the
    // pivot at (2, 0) and the centre at (5, 1) the shift is (-3, -1): local point (4, 1) becomes
    // (1, 0), and both stand at world (6, 1).
    const Vector2 shift{position.x - centre.x, position.y - centre.y};
    std::vector<Vector2> points = polygon->Points();
    for (Vector2& p : points) p += shift;
    polygon->SetPoints(std::move(points));
    transform.SetPosition({centre.x, centre.y, position.z});
}

bool PolygonMesh::IsGlass() const { return GetComponent<Glass>() != nullptr; }

void PolygonMesh::DrawMesh() {
    auto* polygon = GetComponent<PolygonCollider2D>();
    collider = polygon;
    auto* filter = GetComponent<MeshFilter>();
    VEXA_ASSERT(polygon && filter, "a PolygonMesh needs a PolygonCollider2D and a MeshFilter on its object");
    if (!polygon || !filter) return;
    const std::vector<Vector2>& p = polygon->Points();
    const int n = static_cast<int>(p.size());
    const auto next = [n](int i) { return i + 1 < n ? i + 1 : 0; };
    const auto prev = [n](int i) { return i > 0 ? i - 1 : n - 1; };
    // Counts outline points, not mesh vertices, of which there are nine per point.
    verticesCount = n;

    uvs.assign(static_cast<std::size_t>(9 * n), Vector2{0, 0});
    // Only the first vertex of each nine, the front cap's corner, gets a texture coordinate; those
    // of the bevel and side wall stay at (0, 0).
    for (int i = 0; i < n; ++i) uvs[static_cast<std::size_t>(9 * i)] = p[i] / 2.0f;
    // The defaults are written back to the fields. A depthMax of 0 replaces depthMin as well, so a
    // depthMin set alone has no effect.
    if (depthMax == 0) {
        depthMin = kDefaultDepthMin;
        depthMax = kDefaultDepthMax;
    }
    if (bevelSize == 0) bevelSize = kDefaultBevel;
    Random& random = GetEngine().Rng();
    std::vector<float> depth(static_cast<std::size_t>(n));
    // One depth per point, drawn before any edge is built, so the two edges meeting at a point
    // share it and their walls close without a gap.
    for (float& d : depth) d = random.Range(depthMin, depthMax);

    horizSurfaces.clear();
    const bool glass = IsGlass();
    const float b = bevelSize;
    std::vector<Vector3> vertices(static_cast<std::size_t>(9 * n));
    std::vector<int> run;
    for (int i = 0; i < n; ++i) {
        const int j = next(i);
        const Vector2 ni = CornerDirection(p[i], p[j], p[prev(i)]);
        const Vector2 nj = CornerDirection(p[j], p[next(j)], p[i]);
        const float di = depth[i], dj = depth[j];
        Vector3* v = &vertices[static_cast<std::size_t>(9 * i)];
        // With a depth of 0.5 and a bevel of 0.18 the cap lies at z = -0.5, the rim at -0.32 and
        // the back edge at 0.5. Positions are repeated within the nine so that cap, bevel and side
        // wall share no vertices and each keeps its own normals.
        v[0] = At(p[i] + b * ni, -di);
        v[1] = At(p[i], b - di);
        v[2] = v[0];
        v[3] = At(p[j] + b * nj, -dj);
        v[4] = At(p[j], b - dj);
        v[5] = At(p[i], di);
        v[6] = v[1];
        v[7] = v[4];
        v[8] = At(p[j], dj);
        // Glass gets the full solid but records no runs, so Awake draws no strips on it.
        if (glass) continue;

        // Upward-facing edges of a counter-clockwise outline run in -x within about 55 degrees.
        const Vector2 u = Normalized(p[j] - p[i]);
        if (u.x < 0 && std::fabs(u.x) > std::fabs(0.7f * u.y)) {
            // A run lists points, not edges, so its first edge adds both ends: edges 2-3 and 3-4
            // give {2, 3, 4}.
            if (run.empty()) run.push_back(i);
            run.push_back(j);
            if (j == 0) {
                // The run that wraps past the last point joins the one that starts at point 0.
                std::vector<int>* first = horizSurfaces.empty() ? nullptr : &horizSurfaces.front();
                if (first && std::find(first->begin(), first->end(), 0) != first->end()) {
                    // Point 0 already heads the first run, so the copy here is dropped: {4, 5, 0}
                    // and {0, 1} become {4, 5, 0, 1}. The joined run stays in outline order, which
                    // DrawSurfaceMesh needs.
                    run.pop_back();
                    first->insert(first->begin(), run.begin(), run.end());
                } else {
                    horizSurfaces.push_back(run);
                }
                run.clear();
            }
        } else if (!run.empty()) {
            horizSurfaces.push_back(run);
            run.clear();
        }
    }

    static thread_local std::vector<int> cap;
    Triangulator::Triangulate(p, cap);
    // Sized from what the triangulator returned, because an outline that crosses itself can yield
    // fewer than n - 2 cap triangles.
    triangles.assign(static_cast<std::size_t>(12 * n) + cap.size(), 0);
    for (int i = 0; i < n; ++i) {
        const int k = 9 * i;
        int* t = &triangles[static_cast<std::size_t>(12 * i)];
        const int quads[12] = {k + 1, k + 2, k + 3, k + 1, k + 3, k + 4, k + 5, k + 6, k + 7, k + 5, k + 7, k + 8};
        std::copy(std::begin(quads), std::end(quads), t);
    }
    // Outline point c owns cap vertex 9 * c. A four-point outline has 36 vertices and 48 + 6
    // indices.
    for (std::size_t c = 0; c < cap.size(); ++c) triangles[static_cast<std::size_t>(12 * n) + c] = 9 * cap[c];

    Mesh* mesh = filter->GetMesh();
    mesh->Clear();
    mesh->SetVertices(std::move(vertices));
    mesh->RecalculateNormals();
    mesh->SetUVs(uvs);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
}

// The strip's half-width at an outline point: narrowed where the point lies on fixed scenery of
// another object.
float PolygonMesh::SurfaceWidthAt(Vector2 localPoint, float width) const {
    const Vector3 world = GetTransform().TransformPoint(At(localPoint, 0));
    for (const RaycastHit2D& hit : Physics2D::RaycastAll({world.x, world.y}, {0, 0})) {
        // The block's own collider is passed over because the point lies on its outline, and
        // colliders attached to a rigidbody do not count as fixed. The first match decides: a
        // width of 0.4 becomes 0.12.
        if (&hit.collider->Object() != &Object() && !hit.collider->AttachedRigidbody()) return width * kNarrowOnScenery;
    }
    return width;
}

void PolygonMesh::DrawSurfaceMesh(const std::vector<int>& surfaceIndices) {
    auto* polygon = collider.Get();
    const int n = static_cast<int>(surfaceIndices.size());
    if (!polygon || n < 2) return;
    const std::vector<Vector2>& p = polygon->Points();
    const int count = static_cast<int>(p.size());
    const auto next = [count](int i) { return i + 1 < count ? i + 1 : 0; };
    const auto prev = [count](int i) { return i > 0 ? i - 1 : count - 1; };
    // From here verticesCount, uvs and triangles describe this strip and no longer the block, so
    // after Awake they hold whatever was built last.
    verticesCount = n;
    uvs.assign(static_cast<std::size_t>(16 * n), Vector2{0, 0});

    Random& random = GetEngine().Rng();
    std::vector<float> width(static_cast<std::size_t>(n));
    // Walks the outline from the run's first point instead of reading the run, so the indices must
    // be consecutive, wrapping at the end: 5, 0, 1 on a six-point outline.
    for (int k = 0, idx = surfaceIndices[0]; k < n; ++k, idx = next(idx)) {
        width[k] = SurfaceWidthAt(p[idx], random.Range(0.3f, 0.45f));
    }
    float cA = random.Range(0.15f, 0.24f);
    float cB = cA;

    std::vector<Vector3> vertices(static_cast<std::size_t>(16 * n));
    for (int k = 0; k + 1 < n; ++k) {
        const int iA = surfaceIndices[k], iB = surfaceIndices[k + 1];
        Vector2 a = p[iA], b = p[iB];
        // Inner points use straight up from both sides, so neighbouring segments meet exactly.
        // Only the two ends of the run lean.
        Vector2 na{0, 1}, nb{0, 1};
        if (k == 0) {
            a += Vector2{kEndShift, kEndShift};
            // The end leans along the block's neighbouring edge, turned to point up, so the strip
            // follows the side wall. Runs go in -x, so this first point is the right-hand end and
            // the shift moves it outward and up.
            na = Normalized(p[iA] - p[prev(iA)]);
            if (na.y < 0) na = -na;
        }
        // With two points the only segment is both first and last, and both end adjustments apply
        // to it.
        if (k == n - 2) {
            b += Vector2{-kEndShift, kEndShift};
            nb = Normalized(b - p[next(iB)]);
            if (nb.y < 0) nb = -nb;
        }
        const float w0 = width[k], w1 = width[k + 1];
        Vector3* v = &vertices[static_cast<std::size_t>(16 * k)];
        // The profile runs from the back of the top to its front, over the lip, down the front and
        // back under. Each inner edge is stored twice, so the four bands share no vertices and the
        // creases stay sharp.
        v[0] = At(a + kSurfaceRaise * na, w0);
        v[1] = At(b + kSurfaceRaise * nb, w1);
        v[2] = At(a + kSurfaceRaise * na, -w0);
        v[3] = At(b + kSurfaceRaise * nb, -w1);
        v[4] = v[2];
        v[5] = v[3];
        v[6] = At(a - kLipDrop * na, -kLipForward * w0);
        v[7] = At(b - kLipDrop * nb, -kLipForward * w1);
        v[8] = v[6];
        v[9] = v[7];
        v[10] = At(a - cA * na, -kLipForward * w0);
        v[11] = At(b - cB * nb, -kLipForward * w1);
        v[12] = v[10];
        v[13] = v[11];
        v[14] = At(a - kUndersideDrop * na, -kUndersideBack * w0);
        v[15] = At(b - kUndersideDrop * nb, -kUndersideBack * w1);
        // The next segment starts with this one's end drop, so the uneven lower edge stays joined
        // between them.
        cA = cB;
        cB = random.Range(0.15f, 0.24f);
    }

    // End caps: the profile's outer corners and their mirror images behind.
    const auto mirror = [](Vector3 q, float dx) { return Vector3{q.x + dx, q.y, -q.z}; };
    const std::size_t first = 0, last = static_cast<std::size_t>(16 * (n - 2));
    // The last 16 vertices belong to the caps, eight for each end; the segments use only the first
    // 16 * (n - 1).
    Vector3* s = &vertices[static_cast<std::size_t>(16 * (n - 1))];
    Vector3* e = s + 8;
    const int startEntries[5] = {0, 2, 6, 10, 14};
    for (int c = 0; c < 5; ++c) {
        s[c] = vertices[first + static_cast<std::size_t>(startEntries[c])];
        e[c] = vertices[last + static_cast<std::size_t>(startEntries[c] + 1)];
    }
    for (int c = 0; c < 3; ++c) {
        // Corners 5 to 7 mirror corners 4, 3 and 2 in z, closing the open profile into an
        // eight-sided outline. The small shift moves them outward at either end.
        s[5 + c] = mirror(s[4 - c], kCapMirrorShift);
        e[5 + c] = mirror(e[4 - c], -kCapMirrorShift);
    }

    // Each segment has four quads of six indices, and the two caps have six triangles each: three
    // points need 48 + 36 = 84 indices.
    triangles.assign(static_cast<std::size_t>(24 * (n - 1) + 36), 0);
    std::size_t t = 0;
    for (int k = 0; k + 1 < n; ++k) {
        for (int q = 0; q < 4; ++q) {
            const int base = 16 * k + 4 * q;
            for (int index : {base, base + 2, base + 1, base + 1, base + 2, base + 3}) triangles[t++] = index;
        }
    }
    const int s0 = 16 * (n - 1), e0 = s0 + 8;
    for (int f = 0; f < 6; ++f) {
        // A fan around corner 7. The other cap swaps the last two indices, so the two face
        // opposite ways.
        for (int index : {s0 + 7, s0 + f + 1, s0 + f}) triangles[t++] = index;
    }
    for (int f = 0; f < 6; ++f) {
        for (int index : {e0 + 7, e0 + f, e0 + f + 1}) triangles[t++] = index;
    }

    SceneObject* strip = GetEngine().GetScene().CreateObject("Surface");
    strip->GetTransform().SetParent(&GetTransform(), true);
    // The vertices are in the block's local coordinates, so the strip must sit exactly on the
    // block's pivot.
    strip->GetTransform().SetLocalPosition({0, 0, 0});
    auto* renderer = strip->AddComponent<MeshRenderer>();
    if (auto material = StyleMaterial(lBuilder.Get(), themeId, "Surface")) renderer->SetSharedMaterial(material);
    Mesh* mesh = strip->AddComponent<MeshFilter>()->GetMesh();
    mesh->Clear();
    mesh->SetVertices(std::move(vertices));
    mesh->SetUVs(uvs);
    mesh->SetTriangles(triangles);
    mesh->RecalculateNormals();
}

namespace {

// How densely and how deep a style scatters its decorations, drawn afresh before every placement
// in the order depth, step, turn; `variants` is how many Decor templates the style has.
struct DecorStyle {
    float depthMin, depthMax, stepMin, stepMax;
    bool turns;
    int variants;
};

const DecorStyle* DecorStyleFor(int style) {
    static const DecorStyle kStyles[] = {
        {0.4f, 0.6f, 0.3f, 1.4f, true, 3},  // 0 (and 2)
        {0.2f, 0.5f, 0.1f, 0.5f, false, 4}, // 1
        {0.3f, 0.4f, 0.2f, 1.8f, true, 2},  // 3
        {0.4f, 0.6f, 0.1f, 1.4f, true, 2},  // 4
    };
    switch (style) {
    case 0:
    case 2: return &kStyles[0];
    case 1: return &kStyles[1];
    case 3: return &kStyles[2];
    case 4: return &kStyles[3];
    // For other styles the caller keeps its starting values: step and depth 0.4, no turn, two
    // variants, and no draws for them.
    default: return nullptr;
    }
}

} // namespace

void PolygonMesh::DecorateMesh() {
    if (IsGlass()) return;
    auto* polygon = GetComponent<PolygonCollider2D>();
    collider = polygon;
    if (!polygon) return;
    const std::vector<Vector2>& p = polygon->Points();
    const int n = static_cast<int>(p.size());
    Random& random = GetEngine().Rng();
    const std::string folder = (lBuilder ? lBuilder->levelStyleFolderName : std::string(LevelBuilder::kStyleFolder)) +
                               std::to_string(themeId) + "/Decor";
    float leftover = 0.4f, step = 0.4f, depth = 0.4f, turn = 0;
    int variants = 2;
    Transform& transform = GetTransform();
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        const Vector2 u = Normalized(p[j] - p[i]);
        // Steeper edges, beyond 45 degrees, are passed over without using up any of the leftover
        // distance.
        if (!(u.x < 0 && std::fabs(u.x) > std::fabs(u.y))) continue;
        const float length = glm::distance(p[i], p[j]);
        // The next spot lies beyond this edge, so only the edge's length is taken off and the
        // search goes on.
        if (length < leftover) {
            leftover -= length;
            continue;
        }
        Vector3 pos = At(p[i], 0) + leftover * At(u, 0) + Vector3{0, 0, depth};
        float gap = 0;
        do {
            if (const DecorStyle* style = DecorStyleFor(themeId)) {
                depth = random.Range(style->depthMin, style->depthMax);
                step = random.Range(style->stepMin, style->stepMax);
                turn = style->turns ? static_cast<float>(random.Range(-180, 180)) : 0.0f;
                variants = style->variants;
            }
            Vector3 probe = transform.TransformPoint(pos);
            // Lifts the probe just off the block's own edge, so that only something standing there
            // blocks the spot.
            probe.y += 0.001f;
            if (!Physics2D::Raycast({probe.x, probe.y}, {0, 0})) {
                const int variant = random.Range(1, variants + 1);
                // A missing template leaves the spot empty, but the walk still steps on.
                if (SceneObject* source = Resources::LoadTemplate(folder + std::to_string(variant))) {
                    SceneObject* decor = Instantiate(*source);
                    decor->GetTransform().SetLocalScale(Vector3(random.Range(0.4f, 0.7f)));
                    decor->GetTransform().SetParent(&transform, true);
                    decor->GetTransform().SetLocalPosition(pos + Vector3{0, 0, depth});
                    // A level edge, u = (-1, 0), gives 180 + 180 degrees, which is upright. The
                    // factor 1.2 makes the decoration lean less than the slope: u = (-0.8, 0.6)
                    // gives about -32 degrees where the edge tilts by about -37.
                    decor->GetTransform().SetEulerAngles({0, 0, std::atan2(u.y, 1.2f * u.x) * kRad2Deg + 180.0f});
                    if (Transform* visual = decor->GetTransform().GetChild(0))
                        visual->SetLocalEulerAngles({0, turn, 0});
                }
            }
            gap = glm::distance(Vector2{pos.x, pos.y}, p[j]);
            pos += step * At(u, 0);
        } while (gap > step);
        // The part of the last step that passed the edge's end carries over to the next edge. With
        // 0.6 left and a step of 1.0, the next spot is 0.4 along it.
        leftover = step - gap;
    }
}

// Only these settings are registered; the style, runs and mesh data are worked out again in Awake.
VEXA_REGISTER_COMPONENT(PolygonMesh, VEXA_FIELD(stretchTexture), VEXA_FIELD(dontDrawSurface), VEXA_FIELD(depthMin),
                        VEXA_FIELD(depthMax), VEXA_FIELD(bevelSize));

} // namespace vexa
