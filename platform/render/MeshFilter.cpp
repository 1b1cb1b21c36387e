/*
 * Chooses between an assigned mesh and a built-in shape, and makes an own copy for editing on
 * request.
 */
#include "platform/render/MeshFilter.h"

#include "platform/render/Mesh.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

Mesh* MeshFilter::GetMesh() {
    if (!*ownsMesh) {
        // Copies what is drawn, not just sharedMesh, so a filter with only a primitive starts from
        // that shape.
        const Mesh* from = DrawnMesh();
        sharedMesh = from ? std::make_shared<Mesh>(*from) : std::make_shared<Mesh>();
        *ownsMesh = true;
    }
    return sharedMesh.get();
}

const Mesh* MeshFilter::DrawnMesh() const {
    if (sharedMesh) return sharedMesh.get();
    return primitive == PrimitiveType::None ? nullptr : Mesh::Builtin(primitive).get();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    // From here GetMesh returns this very mesh without copying it.
    sharedMesh = std::move(mesh);
    *ownsMesh = true;
}

VEXA_REGISTER_COMPONENT(MeshFilter, VEXA_FIELD(sharedMesh), VEXA_FIELD(primitive));

} // namespace vexa
