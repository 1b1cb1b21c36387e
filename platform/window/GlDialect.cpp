/*
 * Asks SDL for a 3.3 core context and hands shader sources on unchanged, as that context compiles
 * GLSL 3.30 directly.
 */
#include "platform/window/GlDialect.h"

#include <SDL.h>

namespace vexa {

void GlDialect::RequestContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

const char* GlDialect::ContextName() { return "OpenGL 3.3 core"; }

std::string GlDialect::ShaderSource(std::string_view glsl330) { return std::string(glsl330); }

} // namespace vexa
