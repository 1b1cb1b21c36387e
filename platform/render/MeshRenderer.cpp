/*
 * Looks the mesh up anew on each call and keeps no pointer, so a changed MeshFilter counts from
 * the next call, and registers both renderers' fields, the skinned one building on those of its
 * base.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/scene/SceneObject.h"

#include "platform/scene/FieldInfo.h"

namespace vexa {

const Mesh* MeshRenderer::DrawnMesh() const {
    const auto* filter = GetComponent<MeshFilter>();
    return filter ? filter->DrawnMesh() : nullptr;
}

const Mesh* SkinnedMeshRenderer::DrawnMesh() const { return sharedMesh ? sharedMesh.get() : MeshRenderer::DrawnMesh(); }

VEXA_REGISTER_COMPONENT(MeshRenderer, VEXA_FIELD(materials), VEXA_FIELD(sortingOrder));
VEXA_REGISTER_COMPONENT(SkinnedMeshRenderer, VEXA_BASE(MeshRenderer), VEXA_FIELD(sharedMesh));

} // namespace vexa
