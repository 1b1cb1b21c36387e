/*
 * Describes one interleaved vertex format to OpenGL and builds vertex arrays around it.
 */
#include "platform/render/VertexLayout.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/glcorearb.h>

#include <cstdint>

namespace vexa {

void SetVertexLayout() {
    constexpr GLsizei stride = kVertexFloats * sizeof(float);
    struct Attribute {
        GLuint index;
        GLint size;
        std::uintptr_t offsetFloats;
    };
    // Offsets count floats: colour starts at float 8, so byte 32 of the 48-byte stride.
    constexpr Attribute attributes[] = {{0, 3, 0}, {1, 3, 3}, {2, 2, 6}, {3, 4, 8}};
    for (const Attribute& a : attributes) {
        glEnableVertexAttribArray(a.index);
        glVertexAttribPointer(a.index, a.size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(a.offsetFloats * sizeof(float)));
    }
}

void CreateVertexArray(unsigned& vao, unsigned& vbo, unsigned& ibo) {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glGenBuffers(1, &ibo);
    // Bound before the buffers because the vertex array records the index buffer binding and the
    // attribute pointers set below.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    SetVertexLayout();
}

} // namespace vexa
