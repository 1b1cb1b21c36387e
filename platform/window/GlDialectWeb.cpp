#include "platform/window/GlDialect.h"

#include <SDL.h>

namespace vexa {

// Browsers offer no desktop core context: WebGL 2 is reached as OpenGL ES 3.0.
void GlDialect::RequestContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

const char* GlDialect::ContextName() { return "OpenGL ES 3.0 (WebGL 2)"; }

// GLSL ES 3.00 reads the same as GLSL 3.30 for everything the game's shaders use, once the version
// line says so and the default precisions are given (ES has none for floats in fragment shaders).
std::string GlDialect::ShaderSource(std::string_view glsl330) {
    constexpr std::string_view desktopVersion = "#version 330 core";
    std::string source = "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                         "precision highp sampler2D;\n";
    if (glsl330.substr(0, desktopVersion.size()) == desktopVersion) glsl330.remove_prefix(desktopVersion.size());
    source.append(glsl330);
    return source;
}

} // namespace vexa
