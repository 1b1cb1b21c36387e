#pragma once

namespace vexa {

// The one vertex layout of meshes and of the renderer's dynamic geometry (trails, particles, UI):
// position (3), normal (3), texture coordinate (2), colour (4) floats as attributes 0 to 3.
inline constexpr int kVertexFloats = 12;

// Describes that layout to the vertex array and array buffer bound now.
void SetVertexLayout();

// Makes a vertex array with its vertex and index buffers in that layout; it is left bound.
void CreateVertexArray(unsigned& vao, unsigned& vbo, unsigned& ibo);

} // namespace vexa
