#pragma once

#include "platform/core/Transient.h"
#include "platform/render/Mesh.h"
#include "platform/scene/Component.h"

#include <memory>

namespace vexa {

class Mesh;

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    // The mesh as assigned (possibly shared with other objects).
    std::shared_ptr<Mesh> sharedMesh;
    // A built-in shape drawn when no mesh is assigned (scene files name one instead of a mesh).
    PrimitiveType primitive = PrimitiveType::None;

    // This object's own mesh: a copy of the shared one (or a new empty mesh) made on first call;
    // build run-time meshes on it.
    Mesh* GetMesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);
    // What a renderer draws: the assigned mesh, else the built-in shape, else nothing.
    const Mesh* DrawnMesh() const;

private:
    Transient<bool> ownsMesh;
};

} // namespace vexa
