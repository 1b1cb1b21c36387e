#pragma once

#include "platform/render/Drawable.h"

#include <memory>

namespace vexa {

class Mesh;

// Draws the mesh of the MeshFilter on the same object with its materials. With several materials
// the mesh is drawn once per material (the game's meshes have one index list).
class MeshRenderer : public Drawable {
public:
    // The mesh to draw: the MeshFilter's (null when there is none).
    virtual const Mesh* DrawnMesh() const;
};

// A mesh renderer of a figure; the figure's parts follow their own transforms, so it draws like a
// MeshRenderer, from its own mesh when one is set, else from the MeshFilter's.
class SkinnedMeshRenderer final : public MeshRenderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    const Mesh* DrawnMesh() const override;
};

} // namespace vexa
