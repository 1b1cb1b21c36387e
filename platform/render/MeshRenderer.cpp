#include "platform/render/MeshRenderer.h"

#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/SceneObject.h"

namespace vexa {

const Mesh* MeshRenderer::DrawnMesh() const {
    const auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->sharedMesh.get() : nullptr;
}

const Mesh* SkinnedMeshRenderer::DrawnMesh() const { return sharedMesh ? sharedMesh.get() : MeshRenderer::DrawnMesh(); }

} // namespace vexa
