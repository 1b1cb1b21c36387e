#pragma once

#include <string>
#include <string_view>

namespace vexa {

// The flavour of OpenGL the game draws with: OpenGL 3.3 core on the desktop, OpenGL ES 3.0 (WebGL 2)
// in the browser. The shaders are written once, in GLSL 3.30; the dialect turns them into what the
// context compiles.
class GlDialect {
public:
    // Asks SDL for this dialect's context; call before the window is made.
    static void RequestContext();
    // "OpenGL 3.3 core", for messages.
    static const char* ContextName();
    // A shader source as the context's compiler takes it.
    static std::string ShaderSource(std::string_view glsl330);
};

} // namespace vexa
