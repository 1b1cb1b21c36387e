#pragma once

#include "platform/physics3d/Collider.h"

#include <cstdint>
#include <vector>

namespace vexa {

// A static triangle mesh (level geometry). Always static, even below a Rigidbody. Triangles are
// front-facing where their corners run counter-clockwise; a ray that starts inside a closed mesh
// leaves it without a hit. `center` shifts the vertices.
class MeshCollider final : public Collider {
public:
    MeshCollider() : Collider(Shape::Mesh) {}

    // Replaces the mesh: three indices per triangle into `vertices` (local coordinates).
    // Indices out of range or a count not divisible by three leave the mesh empty, with a log line.
    void SetMesh(std::vector<Vector3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<Vector3>& Vertices() const { return vertices; }
    const std::vector<std::uint32_t>& Indices() const { return indices; }
    // Counts SetMesh calls, so the world knows when to rebuild.
    std::uint32_t Version() const { return version; }

private:
    std::vector<Vector3> vertices;
    std::vector<std::uint32_t> indices;
    std::uint32_t version = 0;
};

} // namespace vexa
