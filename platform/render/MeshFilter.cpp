#include "platform/render/MeshFilter.h"

#include "platform/render/Mesh.h"

namespace vexa {

Mesh* MeshFilter::GetMesh() {
    if (!*ownsMesh) {
        sharedMesh = sharedMesh ? std::make_shared<Mesh>(*sharedMesh) : std::make_shared<Mesh>();
        *ownsMesh = true;
    }
    return sharedMesh.get();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh = std::move(mesh);
    *ownsMesh = true;
}

} // namespace vexa
