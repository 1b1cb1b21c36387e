/*
 * Takes over a triangle mesh when its indices form whole triangles within the vertex list, and
 * otherwise ends up with no mesh.
 */
#include "platform/physics3d/MeshCollider.h"

#include "platform/core/Log.h"
#include "platform/scene/FieldInfo.h"
#include "platform/scene/SceneObject.h"

#include <algorithm>

namespace vexa {

void MeshCollider::SetMesh(std::vector<Vector3> newVertices, std::vector<std::uint32_t> newIndices) {
    // Counted before the check, because a refused mesh changes the contents too.
    ++version;
    const bool inRange =
        std::all_of(newIndices.begin(), newIndices.end(), [&](std::uint32_t i) { return i < newVertices.size(); });
    // With 4 vertices, the 6 indices 0 1 2 0 2 3 pass; 5 indices, or an index of 4, do not.
    if (newIndices.size() % 3 != 0 || !inRange) {
        Log::Error("MeshCollider on \"" + Object().Path() + "\": " + std::to_string(newIndices.size()) +
                   " indices for " + std::to_string(newVertices.size()) +
                   " vertices do not form triangles; the mesh is left empty");
        vertices.clear();
        indices.clear();
        return;
    }
    vertices = std::move(newVertices);
    indices = std::move(newIndices);
}

// The mesh itself comes from code (level construction), not from files.
VEXA_REGISTER_COMPONENT(MeshCollider, VEXA_BASE(Collider));

} // namespace vexa
