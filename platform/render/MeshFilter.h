#pragma once

#include "platform/core/Transient.h"
#include "platform/scene/Component.h"

#include <memory>

namespace vexa {

class Mesh;

// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    // The mesh as assigned (possibly shared with other objects).
    std::shared_ptr<Mesh> sharedMesh;

    // This object's own mesh: a copy of the shared one (or a new empty mesh) made on first call;
    // build run-time meshes on it.
    Mesh* GetMesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);

private:
    Transient<bool> ownsMesh;
};

} // namespace vexa
