/*
 * Keeps mesh data in CPU arrays, uploads it lazily, and builds the primitive shapes. Setters only
 * change the arrays and set `dirty`; Bind later interleaves them into one vertex buffer and
 * returns how many indices there are to draw. The GPU names are tied to a window context and are
 * made again when that changes. Primitives pass through a builder that gives each triangle its own
 * vertices and turns it to face outward.
 */
#include "platform/render/Mesh.h"

#include "platform/render/VertexLayout.h"

#include "platform/scene/FieldInfo.h"

#include "platform/core/Log.h"
#include "platform/window/Window.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>
#include <glm/geometric.hpp>

#include <array>
#include <cmath>

namespace vexa {

Mesh::Mesh() = default;

// The GPU names are left out on purpose: two meshes holding the same names would both delete them.
Mesh::Mesh(const Mesh& other)
    : name(other.name), vertices(other.vertices), normals(other.normals), uvs(other.uvs), colors(other.colors),
      triangles(other.triangles), bounds(other.bounds) {}

Mesh& Mesh::operator=(const Mesh& other) {
    if (this == &other) return *this;
    name = other.name;
    vertices = other.vertices;
    normals = other.normals;
    uvs = other.uvs;
    colors = other.colors;
    triangles = other.triangles;
    bounds = other.bounds;
    // This mesh keeps its own buffers, and the next Bind refills them with the new data.
    dirty = true;
    return *this;
}

Mesh::~Mesh() { ReleaseGpu(); }

// Safe to repeat: the names are zeroed even when the context is gone and there is nothing left to
// delete.
void Mesh::ReleaseGpu() const {
    if (vao && gpuContext == Window::ContextGeneration() && Window::Current()) {
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(1, &ibo);
    }
    vao = vbo = ibo = 0;
}

void Mesh::Clear() {
    vertices.clear();
    normals.clear();
    uvs.clear();
    colors.clear();
    triangles.clear();
    bounds = {};
    dirty = true;
}

// Triangles set earlier are not checked against the new vertices here; Bind does that before it
// uploads.
void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices = std::move(v);
    RecalculateBounds();
    dirty = true;
}

void Mesh::SetNormals(std::vector<Vector3> n) {
    normals = std::move(n);
    dirty = true;
}

void Mesh::SetUVs(std::vector<Vector2> uv) {
    uvs = std::move(uv);
    dirty = true;
}

void Mesh::SetColors(std::vector<Color> c) {
    colors = std::move(c);
    dirty = true;
}

// Vertices have to be set first, since the indices are checked against their count. The change is
// all or nothing: 7 indices, or a single one out of range, leave the old triangles in place.
bool Mesh::SetTriangles(std::vector<int> t) {
    if (t.size() % 3 != 0) {
        Log::Error("mesh \"" + name + "\": " + std::to_string(t.size()) + " triangle indices is not a multiple of 3");
        return false;
    }
    for (int index : t) {
        if (index < 0 || index >= VertexCount()) {
            Log::Error("mesh \"" + name + "\": triangle index " + std::to_string(index) + " is outside the " +
                       std::to_string(VertexCount()) + " vertices");
            return false;
        }
    }
    triangles = std::move(t);
    dirty = true;
    return true;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> sum(vertices.size(), Vector3{0, 0, 0});
    for (std::size_t i = 0; i + 2 < triangles.size(); i += 3) {
        const auto a = static_cast<std::size_t>(triangles[i]), b = static_cast<std::size_t>(triangles[i + 1]),
                   c = static_cast<std::size_t>(triangles[i + 2]);
        // The vertex list may have become shorter since the triangles were set.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Clockwise front faces: (b − a) × (c − a) points out of the front. Its length is twice
        // the area, which weights big faces more.
        const Vector3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // Faces that share a vertex add up in it and give a smooth normal; with unshared vertices
        // the result is flat shading.
        sum[a] += n;
        sum[b] += n;
        sum[c] += n;
    }
    for (auto& n : sum) {
        const float len = glm::length(n);
        // A vertex without triangles, or whose faces cancel out, gets a zero normal instead of a
        // division by zero.
        n = len > 1e-12f ? n / len : Vector3{0, 0, 0};
    }
    normals = std::move(sum);
    dirty = true;
}

void Mesh::RecalculateBounds() {
    if (vertices.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex rather than the origin keeps a mesh that lies far away from
    // getting bounds stretched back to zero.
    Vector3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

// Leaves the vertex array bound for the caller's draw. A result of 0 means there is nothing valid
// to draw.
int Mesh::Bind() const {
    if (gpuContext != Window::ContextGeneration()) {
        // The old names are dropped without deleting them, as they could refer to other objects in
        // the new context.
        vao = vbo = ibo = 0;
        gpuContext = Window::ContextGeneration();
        dirty = true;
    }
    if (!vao) {
        CreateVertexArray(vao, vbo, ibo);
    } else {
        glBindVertexArray(vao);
    }
    if (dirty) {
        // Cleared before the check, so a mesh with bad indices is examined once per change and not
        // at each Bind; its count stays 0 until then.
        dirty = false;
        uploadedIndexCount = 0;
        bool valid = !triangles.empty();
        // An index past the end would make the GPU read outside the vertex buffer.
        for (int index : triangles) valid = valid && index >= 0 && index < VertexCount();
        if (valid) {
            // Twelve floats per vertex: position 3, normal 3, uv 2, colour 4. Vertex 2 therefore
            // starts at float 24.
            std::vector<float> data(vertices.size() * 12);
            for (std::size_t i = 0; i < vertices.size(); ++i) {
                float* d = &data[i * 12];
                d[0] = vertices[i].x;
                d[1] = vertices[i].y;
                d[2] = vertices[i].z;
                // Normals, uvs and colours may be shorter than the vertex list; the missing
                // entries get defaults.
                const Vector3 n = i < normals.size() ? normals[i] : Vector3{0, 0, 0};
                d[3] = n.x;
                d[4] = n.y;
                d[5] = n.z;
                const Vector2 uv = i < uvs.size() ? uvs[i] : Vector2{0, 0};
                d[6] = uv.x;
                d[7] = uv.y;
                const Color c = i < colors.size() ? colors[i] : Color{};
                d[8] = c.r;
                d[9] = c.g;
                d[10] = c.b;
                d[11] = c.a;
            }
            glBindBuffer(GL_ARRAY_BUFFER, vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                         GL_STATIC_DRAW);
            // The element buffer needs no binding here because the bound vertex array remembers
            // its own.
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(triangles.size() * sizeof(int)),
                         triangles.data(), GL_STATIC_DRAW);
            uploadedIndexCount = static_cast<int>(triangles.size());
        }
    }
    return uploadedIndexCount;
}

namespace {

// Collects flat faces: every triangle gets its own three vertices.
struct Builder {
    std::vector<Vector3> v;
    std::vector<Vector2> uv;
    std::vector<int> t;

    // Callers may give the corners in either winding, as `outward` decides which side is the
    // front. It needs only the right general direction, not unit length.
    void Triangle(Vector3 a, Vector3 b, Vector3 c, Vector2 ua, Vector2 ub, Vector2 uc, Vector3 outward) {
        const Vector3 n = glm::cross(b - a, c - a);
        // The squared length is compared, so this drops triangles whose cross product is shorter
        // than about 1e-7.
        if (glm::dot(n, n) < 1e-14f) return; // pole slivers
        if (glm::dot(n, outward) < 0) {
            // Swapping two corners reverses the winding, and their uvs have to move with them.
            std::swap(b, c);
            std::swap(ub, uc);
        }
        const int base = static_cast<int>(v.size());
        v.insert(v.end(), {a, b, c});
        uv.insert(uv.end(), {ua, ub, uc});
        t.insert(t.end(), {base, base + 1, base + 2});
    }
    // Corners bottom-left, top-left, top-right, bottom-right as seen from the front.
    void Quad(Vector3 bl, Vector3 tl, Vector3 tr, Vector3 br, Vector3 outward) {
        // Both halves share the diagonal from bottom-left to top-right, so the texture runs across
        // it without a break.
        Triangle(bl, tl, tr, {0, 0}, {0, 1}, {1, 1}, outward);
        Triangle(bl, tr, br, {0, 0}, {1, 1}, {1, 0}, outward);
    }
    // The order matters: the index check needs the vertices, and the normals need the triangles.
    // The arrays are moved out, so a builder makes one mesh.
    std::shared_ptr<Mesh> Finish(const char* meshName) {
        auto mesh = std::make_shared<Mesh>();
        mesh->name = meshName;
        mesh->SetVertices(std::move(v));
        mesh->SetUVs(std::move(uv));
        mesh->SetTriangles(std::move(t));
        mesh->RecalculateNormals();
        return mesh;
    }
};

// A surface of revolution about y from a profile of (radius, height) points, top to bottom.
std::shared_ptr<Mesh> Revolve(const std::vector<Vector2>& profile, int segments, const char* meshName) {
    Builder b;
    for (std::size_t k = 0; k + 1 < profile.size(); ++k) {
        const Vector2 p0 = profile[k], p1 = profile[k + 1];
        const Vector2 d = p1 - p0;
        // The profile step turned by a quarter. Down a cylinder's side the step is (0, -2) and
        // this gives (2, 0), away from the axis; on the top cap (0.5, 0) gives (0, 0.5), straight
        // up.
        const Vector2 outward2{-d.y, d.x};
        for (int s = 0; s < segments; ++s) {
            const float a0 = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float a1 = 2 * kPi * static_cast<float>(s + 1) / static_cast<float>(segments);
            // The middle angle gives the direction that the flat strip between a0 and a1 faces.
            const float am = 0.5f * (a0 + a1);
            auto at = [](Vector2 p, float a) { return Vector3{p.x * std::cos(a), p.y, p.x * std::sin(a)}; };
            const Vector3 out{outward2.x * std::cos(am), outward2.y, outward2.x * std::sin(am)};
            // The last segment ends at u = 1 instead of wrapping to 0, which works because the
            // strips share no vertices.
            const float u0 = static_cast<float>(s) / static_cast<float>(segments);
            const float u1 = static_cast<float>(s + 1) / static_cast<float>(segments);
            // v follows the position in the profile, not the distance along it: the cylinder's
            // four points get 1, 2/3, 1/3 and 0.
            const float v0 = 1.0f - static_cast<float>(k) / static_cast<float>(profile.size() - 1);
            const float v1 = 1.0f - static_cast<float>(k + 1) / static_cast<float>(profile.size() - 1);
            // Where the profile touches the axis, two corners of one of these triangles coincide
            // and the builder drops it. The sphere's 8 bands of 12 segments thus give 168
            // triangles, not 192.
            b.Triangle(at(p0, a0), at(p0, a1), at(p1, a1), {u0, v0}, {u1, v0}, {u1, v1}, out);
            b.Triangle(at(p0, a0), at(p1, a1), at(p1, a0), {u0, v0}, {u1, v1}, {u0, v1}, out);
        }
    }
    return b.Finish(meshName);
}

// Points on a circle of radius 0.5, with the angle measured from straight up. Both ends are
// included, so 8 steps give 9 points; from 0 to pi the middle one is (0.5, centreY).
std::vector<Vector2> ArcProfile(float centreY, float startAngle, float endAngle, int steps) {
    std::vector<Vector2> points;
    for (int i = 0; i <= steps; ++i) {
        const float a = startAngle + (endAngle - startAngle) * static_cast<float>(i) / static_cast<float>(steps);
        points.push_back({0.5f * std::sin(a), centreY + 0.5f * std::cos(a)});
    }
    return points;
}

} // namespace

std::shared_ptr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) {
    switch (type) {
    case PrimitiveType::None: break;
    case PrimitiveType::Cube: {
        Builder b;
        const std::array<std::pair<Vector3, Vector3>, 6> faces{{{{0, 0, -1}, {0, 1, 0}},
                                                                {{0, 0, 1}, {0, 1, 0}},
                                                                {{1, 0, 0}, {0, 1, 0}},
                                                                {{-1, 0, 0}, {0, 1, 0}},
                                                                {{0, 1, 0}, {0, 0, 1}},
                                                                {{0, -1, 0}, {0, 0, 1}}}};
        for (const auto& [n, up] : faces) {
            // For the face towards -z with up +y this gives +x, the right-hand side for someone
            // looking at that face from outside.
            const Vector3 right = glm::cross(n, up);
            const Vector3 c = n * 0.5f, r = right * 0.5f, u = up * 0.5f;
            b.Quad(c - r - u, c - r + u, c + r + u, c + r - u, n);
        }
        return b.Finish("Cube");
    }
    case PrimitiveType::Sphere: return Revolve(ArcProfile(0, 0, kPi, 8), 12, "Sphere");
    case PrimitiveType::Capsule: {
        auto profile = ArcProfile(0.5f, 0, kPi / 2, 4);
        auto lower = ArcProfile(-0.5f, kPi / 2, kPi, 4);
        // The upper arc ends at height 0.5 and the lower one begins at -0.5, both at radius 0.5,
        // so the step between them becomes the straight wall. The whole capsule is 2 high.
        profile.insert(profile.end(), lower.begin(), lower.end());
        return Revolve(profile, 12, "Capsule");
    }
    // The first and last steps run level between axis and rim and form the two caps.
    case PrimitiveType::Cylinder: return Revolve({{0, 1}, {0.5f, 1}, {0.5f, -1}, {0, -1}}, 16, "Cylinder");
    case PrimitiveType::Plane: {
        Builder b;
        b.Quad({-5, 0, -5}, {-5, 0, 5}, {5, 0, 5}, {5, 0, -5}, {0, 1, 0});
        return b.Finish("Plane");
    }
    case PrimitiveType::Quad: {
        Builder b;
        b.Quad({-0.5f, -0.5f, 0}, {-0.5f, 0.5f, 0}, {0.5f, 0.5f, 0}, {0.5f, -0.5f, 0}, {0, 0, -1});
        return b.Finish("Quad");
    }
    }
    // None ends up here and gets an empty mesh, not a null pointer.
    return std::make_shared<Mesh>();
}

const std::shared_ptr<Mesh>& Mesh::Builtin(PrimitiveType type) {
    // One slot for each of the seven enum values, indexed by the value itself, so a new shape
    // needs a larger array. The meshes are shared: a change to one shows wherever that shape is
    // used.
    static std::array<std::shared_ptr<Mesh>, 7> shapes;
    auto& slot = shapes[static_cast<std::size_t>(type)];
    if (!slot) slot = CreatePrimitive(type);
    return slot;
}

VEXA_REGISTER_ENUM(PrimitiveType, None, Cube, Sphere, Capsule, Cylinder, Plane, Quad);

} // namespace vexa
