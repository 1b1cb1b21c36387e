#pragma once

#include "platform/core/CreationSerial.h"

#include "platform/core/Bounds.h"
#include "platform/core/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace vexa {

enum class PrimitiveType { None, Cube, Sphere, Capsule, Cylinder, Plane, Quad };

// Triangles to draw: vertex positions, optional normals, texture coordinates and colours, and an
// index list (three per triangle, clockwise seen from the front). Built-in shapes are low-poly with
// unshared vertices, so every face is flat-shaded. Meshes built at run time follow the usual order:
// Clear, SetVertices, SetUVs, SetTriangles, RecalculateNormals. The GPU copy follows on the next draw.
class Mesh {
public:
    // Tells this apart from every other one in the order they were made (draw order ties).
    std::uint64_t Serial() const { return serial.Value(); }
    Mesh();
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh& other);
    ~Mesh();

    // A fresh copy of a built-in shape: 1 unit across (cube, sphere, quad; capsule and cylinder
    // 1 wide and 2 tall), centred at the origin; the plane is 10×10 facing up, the quad faces −z.
    static std::shared_ptr<Mesh> CreatePrimitive(PrimitiveType type);
    // One shared instance per shape (do not modify it).
    static const std::shared_ptr<Mesh>& Builtin(PrimitiveType type);

    std::string name;

    // Empties every array.
    void Clear();
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetUVs(std::vector<Vector2> uvs);
    void SetColors(std::vector<Color> colors);
    // Rejects (with a log line naming the mesh) a list whose length is not a multiple of 3 or that
    // names a vertex that does not exist; the old triangles then stay.
    bool SetTriangles(std::vector<int> triangles);

    const std::vector<Vector3>& Vertices() const { return vertices; }
    const std::vector<Vector3>& Normals() const { return normals; }
    const std::vector<Vector2>& UVs() const { return uvs; }
    const std::vector<Color>& Colors() const { return colors; }
    const std::vector<int>& Triangles() const { return triangles; }
    int VertexCount() const { return static_cast<int>(vertices.size()); }

    // Each vertex gets the normalised, area-weighted sum of the normals of the triangles using it
    // (vertices no triangle uses get a zero normal, which the lit shaders treat as "use the face").
    void RecalculateNormals();
    void RecalculateBounds();
    const Bounds& GetBounds() const { return bounds; }

    // Renderer internal: binds the vertex array (uploading when needed); the index count to draw,
    // 0 when there is nothing valid to draw.
    int Bind() const;

private:
    CreationSerial serial;
    std::vector<Vector3> vertices;
    std::vector<Vector3> normals;
    std::vector<Vector2> uvs;
    std::vector<Color> colors;
    std::vector<int> triangles;
    Bounds bounds;
    mutable unsigned vao = 0, vbo = 0, ibo = 0;
    mutable unsigned gpuContext = 0;
    mutable int uploadedIndexCount = 0;
    mutable bool dirty = true;
    void ReleaseGpu() const;
};

} // namespace vexa
